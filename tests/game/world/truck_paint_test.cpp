// The five paint components on one part whose renderer has seven material slots.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/levelflow/StoredKeys.h"
#include "game/world/BackColor.h"
#include "game/world/BackColorchange.h"
#include "game/world/SideBarColorChange.h"
#include "game/world/front_BodyColorChange.h"
#include "game/world/truckcolor.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/runtime/runtime.h"

namespace {

using MaterialPtr = std::shared_ptr<platform::Material>;

// Each test builds its part through painted_part() or add_paint(), sets the stored truck where it
// matters, then runs one frame, since the paint is looked for after that frame.
class TruckPaintTest : public ::testing::Test {
protected:
    TruckPaintTest() { platform::install_runtime(engine); }

    MaterialPtr material(const std::string& name) {
        return std::make_shared<platform::Material>(
            platform::RenderSystem::of(engine).shader("Standard"), name);
    }
    // Paint colours named "<slot>/<truck>"; the part's own materials "own <slot>".
    template <typename Paint>
    void add_paint(platform::SceneObject& part, int slot) {
        // The colours are pushed after the component is added, so painting has to happen in a
        // later frame and not while the component is being added.
        auto& paint = part.add_component<Paint>();
        // Ties each component type to its slot number; the expected name lists below depend on
        // these numbers.
        EXPECT_EQ(paint.slot(), slot);
        for (int truck = 0; truck < 3; ++truck) {
            // The index in colors is the truck number, so the entry named "3/1" is what slot 3
            // should wear when truck 1 is selected.
            paint.colors.push_back(material(std::to_string(slot) + "/" + std::to_string(truck)));
        }
    }
    // Slots 2 and 5 get no paint component, so "own 2" and "own 5" must survive. All five
    // components are added whatever the slot count, which lets a small count leave some of them
    // without a slot.
    platform::MeshRenderer& painted_part(int slots) {
        platform::SceneObject& part = engine.create_object("Part");
        auto& renderer = part.add_component<platform::MeshRenderer>();
        for (int i = 0; i < slots; ++i) {
            renderer.materials.push_back(material("own " + std::to_string(i)));
        }
        add_paint<truckcolor>(part, 0);
        add_paint<front_BodyColorChange>(part, 1);
        add_paint<BackColorchange>(part, 3);
        add_paint<SideBarColorChange>(part, 4);
        add_paint<BackColor>(part, 6);
        return renderer;
    }
    std::vector<std::string> names(const platform::MeshRenderer& renderer) {
        std::vector<std::string> out;
        for (const MaterialPtr& m : renderer.materials) {
            out.push_back(m ? m->name() : "null");
        }
        return out;
    }

    platform::Engine engine;
    platform::LogRecorder log{engine.log()};
};

TEST_F(TruckPaintTest, EachComponentPaintsItsOwnSlotWithTheSelectedTrucksColour) {
    struct Case {
        std::optional<int> stored;
        std::string truck;
    };
    // Three colours make 0 to 2 the valid range. An absent key, 3 (one past the end) and -1 all
    // fall back to truck 0.
    const Case cases[] = {{std::nullopt, "0"}, {0, "0"}, {1, "1"}, {2, "2"}, {3, "0"}, {-1, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // The engine and its store outlive each loop pass, so without this the "absent" case would
        // depend on what was stored before it.
        engine.store().delete_key(keys::TruckSelected);
        if (c.stored) {
            engine.store().set_int(keys::TruckSelected, *c.stored);
        }
        platform::MeshRenderer& renderer = painted_part(7);
        engine.run_frame(1.0f / 60.0f);
        const std::string t = c.truck;
        EXPECT_EQ(names(renderer), (std::vector<std::string>{"0/" + t, "1/" + t, "own 2", "3/" + t,
                                                             "4/" + t, "own 5", "6/" + t}));
        // Removes this case's part before the next one is built; the renderer reference must not
        // be used after this.
        engine.destroy_immediate(renderer.object());
    }
}

TEST_F(TruckPaintTest, APaintedFirstSlotIsNotCopiedIntoByTheRenderer) {
    engine.store().set_int(keys::TruckSelected, 1);
    platform::MeshRenderer& renderer = painted_part(7);
    // Asking for material() before the first frame gives slot 0 a copy of its own, which the paint
    // then has to replace rather than write into.
    MaterialPtr own_copy = renderer.material();
    engine.run_frame(1.0f / 60.0f);
    ASSERT_NE(renderer.materials[0], own_copy);
    // shared_material() hands back the paint itself, while the material() call after it must yield
    // a different object; the paint keeps its name "0/1".
    const MaterialPtr paint = renderer.shared_material();
    EXPECT_NE(renderer.material(), paint);
    EXPECT_EQ(paint->name(), "0/1");
}

TEST_F(TruckPaintTest, APartWithoutARendererIsLeftAlone) {
    platform::SceneObject& part = engine.create_object("Bare");
    add_paint<BackColor>(part, 6);
    engine.run_frame(1.0f / 60.0f);
    EXPECT_EQ(part.get_component<platform::MeshRenderer>(), nullptr);
    EXPECT_TRUE(part.get_component<BackColor>()->mats.empty());
}

TEST_F(TruckPaintTest, ARendererWithTooFewSlotsIsReportedAndKeepsItsMaterials) {
    // Four materials mean slots 0 to 3, so the components for slots 4 and 6 have nowhere to paint
    // while the other three still do. No truck is stored, hence the "/0" colours.
    platform::MeshRenderer& renderer = painted_part(4);
    engine.run_frame(1.0f / 60.0f);
    EXPECT_EQ(names(renderer), (std::vector<std::string>{"0/0", "1/0", "own 2", "3/0"}));
    EXPECT_EQ(log.count("SideBarColorChange: Part has a MeshRenderer with 4 materials and no "
                        "slot 4 to paint; the part keeps its paint"),
              1u);
}

}  // namespace
