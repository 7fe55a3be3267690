// Materials from content and in code: properties, the shared level-of-detail cap of a shader,
// shared and own materials of renderers, and the faults of material files.

#include <gtest/gtest.h>

#include "platform/core/scene_file.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skybox.h"
#include "render_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"

namespace platform {
namespace {

// Covers materials from their files to the renderers that draw with them. The fixture writes two
// material files and a texture into the content folder, and the tests load them through the render
// system or build materials in code. From there they follow the shared state: the shader behind
// several materials, and the material that renderers share until one asks for its own copy. The
// later tests feed in faulty files and paths, and load whole scenes that name materials, lights
// and camera settings.
class MaterialTest : public RenderTest {
protected:
    MaterialTest() {
        write("materials/water.json",
              R"({"shader": "Water", "floats": {"_Alpha": 0.5}, "colors": {"_Tint": [0, 0.5, 1]},
                 "textures": {"_Foam": "textures/foam.png"}})");
        // Names the same shader as water.json, which is what the test of the shared
        // level-of-detail cap needs.
        write("materials/deep_water.json", R"({"shader": "Water"})");
        // Must exist because water.json refers to it; a missing texture makes the material fail to
        // load. Its sides differ so that swapped width and height would show.
        write_png("textures/foam.png", 64, 32);
    }
    // A failed load is recorded as a test failure and gives null, so a caller that dereferences
    // the result should assert on it first.
    std::shared_ptr<Material> load(const std::string& path) {
        auto m = render().load_material(path);
        EXPECT_TRUE(test_support::succeeded(m));
        return m ? m.value() : nullptr;
    }
};

TEST_F(MaterialTest, AFileGivesItsShaderAndProperties) {
    auto water = load("materials/water.json");
    ASSERT_NE(water, nullptr);
    // The file has no name entry; the name comes from the file name without its extension.
    EXPECT_EQ(water->name(), "water");
    EXPECT_EQ(water->shader()->name(), "Water");
    EXPECT_EQ(water->find_float("_Alpha"), 0.5f);
    // Three numbers in the file make an opaque colour: the missing alpha becomes 1.
    EXPECT_EQ(water->find_color("_Tint"), (Color{0, 0.5f, 1, 1}));
    ASSERT_NE(water->find_texture("_Foam"), nullptr);
    EXPECT_EQ(water->find_texture("_Foam")->width(), 64);
    EXPECT_EQ(water->find_texture("_Foam")->height(), 32);
    EXPECT_EQ(water->find_float("_Missing"), std::nullopt);
    // Compares pointers: loading the same path again gives the same material, so a change through
    // one holder is seen by the others.
    EXPECT_EQ(load("materials/water.json"), water);
}

TEST_F(MaterialTest, TheLevelOfDetailCapBelongsToTheShader) {
    auto water = load("materials/water.json");
    auto deep = load("materials/deep_water.json");
    // Copied before the cap is set. It still sees 150 below because a copy keeps pointing to the
    // same shader and does not take the cap's value along.
    auto copy = std::make_shared<Material>(*water);
    auto other = std::make_shared<Material>(render().shader("Standard"));
    EXPECT_EQ(water->shader()->maximum_lod(), Shader::kNoLodLimit);
    water->shader()->set_maximum_lod(150);
    EXPECT_EQ(deep->shader()->maximum_lod(), 150);
    EXPECT_EQ(copy->shader()->maximum_lod(), 150);
    // Another shader keeps its own cap.
    EXPECT_EQ(other->shader()->maximum_lod(), Shader::kNoLodLimit);
}

TEST_F(MaterialTest, PropertiesSetInCodeOverwriteByName) {
    Material m(render().shader("Water"));
    m.set_float("_Alpha", 1.0f);
    m.set_float("_Alpha", 0.25f);
    Mat4 proj = Mat4::translation({0.5f, 0.5f, 0.5f});
    m.set_matrix("_ProjMatrix", proj);
    auto texture = std::make_shared<RenderTexture>("__MirrorReflection1", 512, 512, 16);
    m.set_texture("_ReflectionTex", texture);
    EXPECT_EQ(m.find_float("_Alpha"), 0.25f);
    EXPECT_EQ(m.find_matrix("_ProjMatrix"), proj);
    EXPECT_EQ(m.find_texture("_ReflectionTex"), texture);
    EXPECT_TRUE(m.has_property("_ProjMatrix"));
    EXPECT_FALSE(m.has_property("_Tint"));
    // Both writes to _Alpha went into one entry, and the matrix and the texture are not counted
    // among the floats.
    EXPECT_EQ(m.floats().size(), 1u);
}

TEST_F(MaterialTest, ACopyHasItsOwnProperties) {
    auto water = load("materials/water.json");
    Material copy(*water);
    copy.set_float("_Alpha", 0.9f);
    EXPECT_EQ(water->find_float("_Alpha"), 0.5f);
    // The copy goes as deep as the properties; the shader remains shared.
    EXPECT_EQ(copy.shader(), water->shader());
}

TEST_F(MaterialTest, RenderersShareTheirMaterialUntilTheyTakeTheirOwn) {
    auto water = load("materials/water.json");
    auto& a = engine.create_object("a").add_component<MeshRenderer>();
    auto& b = engine.create_object("b").add_component<MeshRenderer>();
    a.set_shared_material(water);
    b.set_shared_material(water);
    // Changed after both renderers took it, so it reaches them through the shared pointer.
    water->set_float("_Alpha", 0.1f);
    EXPECT_EQ(b.shared_material()->find_float("_Alpha"), 0.1f);

    // The first call replaces the shared material with a copy owned by this renderer; later calls
    // return that same copy, as the next check but one shows. Changes to it reach neither the
    // shared material nor renderer b.
    std::shared_ptr<Material> own = a.material();
    EXPECT_NE(own, water);
    EXPECT_EQ(a.material(), own);
    own->set_float("_Alpha", 0.7f);
    EXPECT_EQ(water->find_float("_Alpha"), 0.1f);
    EXPECT_EQ(b.shared_material(), water);

    // Assigning a shared material ends the ownership, so the next call to material() has to copy
    // again.
    a.set_shared_material(water);
    EXPECT_EQ(a.shared_material(), water);
    EXPECT_NE(a.material(), water);
}

TEST_F(MaterialTest, AMaterialListWrittenBackIsSharedAgainUntilTheNextCopy) {
    auto water = load("materials/water.json");
    auto& a = engine.create_object("a").add_component<MeshRenderer>();
    auto& b = engine.create_object("b").add_component<MeshRenderer>();
    b.set_shared_material(water);
    a.set_shared_material(water);
    (void)a.material();
    // This writes the public list directly, with no setter to tell the renderer that its own copy
    // is gone. The next material() call has to find that out from the slot itself; if it still
    // took the slot as its own, the write below would change water, and renderer b with it.
    a.materials = {water};  // as the paint code does with the list it edited

    a.material()->set_float("_Alpha", 0.1f);
    EXPECT_NE(a.materials.front(), water);
    EXPECT_EQ(water->find_float("_Alpha"), 0.5f);
    EXPECT_EQ(b.shared_material()->find_float("_Alpha"), 0.5f);
}

TEST_F(MaterialTest, APropertyNameHasOneKind) {
    Material m(render().shader("Standard"), "paint");
    m.set_color("_Color", {1, 0, 0, 1});
    EXPECT_THROW(m.set_float("_Color", 0.5f), std::invalid_argument);
    // Even a null texture is refused, because the name already belongs to a colour.
    EXPECT_THROW(m.set_texture("_Color", nullptr), std::invalid_argument);
    EXPECT_EQ(m.kind_of("_Color"), PropertyKind::kColor);
    // Reading under the wrong kind gives no value, while writing under it throws.
    EXPECT_EQ(m.find_float("_Color"), std::nullopt);
    m.set_color("_Color", {0, 1, 0, 1});
    EXPECT_EQ(m.find_color("_Color"), (Color{0, 1, 0, 1}));
    EXPECT_EQ(m.kind_of("_Missing"), std::nullopt);
}

TEST_F(MaterialTest, SlotsDrawTheirSubMeshAndExtraSlotsDrawTheLastAgain) {
    auto& truck = engine.create_object("truck").add_component<MeshRenderer>();
    // Five sub-meshes against seven slots, so slots 5 and 6 have no sub-mesh of their own.
    truck.sub_meshes = {"cab", "front", "bed", "back", "side"};
    std::vector<std::shared_ptr<Material>> paint;
    paint.reserve(7);
    for (int i = 0; i < 7; ++i) {
        paint.push_back(std::make_shared<Material>(render().shader("Standard"), std::to_string(i)));
    }
    truck.materials = paint;
    // An empty slot is skipped without moving the others up: slot 3 still draws sub-mesh 3.
    truck.materials[2] = nullptr;
    std::vector<std::pair<std::size_t, std::size_t>> drawn;  // sub-mesh, slot
    for (const MeshRenderer::SlotDraw& d : truck.draws()) {
        EXPECT_EQ(d.material, paint.at(d.slot));
        drawn.emplace_back(d.sub_mesh, d.slot);
    }
    // Each slot draws the sub-mesh of its own number, up to the last, which is 4. Slots 5 and 6
    // therefore draw sub-mesh 4 again, after slot 4.
    EXPECT_EQ(drawn, (std::vector<std::pair<std::size_t, std::size_t>>{
                         {0, 0}, {1, 1}, {3, 3}, {4, 4}, {4, 5}, {4, 6}}));

    auto& cube = engine.create_object("cube").add_component<MeshRenderer>();
    // With no names listed the mesh counts as one piece, but without a material there is nothing
    // to draw.
    EXPECT_EQ(cube.sub_mesh_count(), 1u);
    EXPECT_TRUE(cube.draws().empty());
}

TEST_F(MaterialTest, PrimitivesGetTheDefaultMaterial) {
    SceneObject& sphere = create_primitive(engine, PrimitiveMesh::kSphere);
    EXPECT_EQ(sphere.name(), "Sphere");
    const MeshRenderer* renderer = sphere.get_component<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, PrimitiveMesh::kSphere);
    // The very same default material, not a copy, so that all primitives share it.
    EXPECT_EQ(renderer->shared_material(), render().default_material());
    EXPECT_EQ(renderer->type_name(), "MeshRenderer");
}

// The error is a part of the expected message; the test adds the check that it starts with the
// file's path.
struct BadMaterialCase {
    const char* name;
    const char* text;
    const char* error;
};

class BadMaterial : public MaterialTest, public ::testing::WithParamInterface<BadMaterialCase> {};

TEST_P(BadMaterial, IsRefusedWithTheFault) {
    write("materials/bad.json", GetParam().text);
    const std::string error = test_support::error_of(render().load_material("materials/bad.json"));
    EXPECT_TRUE(error.starts_with("material materials/bad.json:")) << error;
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadMaterial,
    ::testing::Values(
        BadMaterialCase{"not_json", "{", "materials/bad.json:1:2: invalid JSON"},
        BadMaterialCase{"not_an_object", "[]", "expected an object"},
        BadMaterialCase{"no_shader", R"({"floats": {}})", "\"shader\" must name a shader"},
        BadMaterialCase{"unknown_key", R"({"shader": "S", "shininess": 3})",
                        "unknown key \"shininess\""},
        BadMaterialCase{"float_not_a_number", R"({"shader": "S", "floats": {"_A": "x"}})",
                        "float \"_A\": expected a number"},
        BadMaterialCase{
            "one_name_two_kinds",
            R"({"shader": "S", "floats": {"_Tint": 1}, "colors": {"_Tint": [1, 1, 1]}})",
            "property _Tint is a float, not a colour"},
        BadMaterialCase{"short_colour", R"({"shader": "S", "colors": {"_C": [1, 2]}})",
                        "colour \"_C\": expected [r, g, b]"},
        BadMaterialCase{"missing_texture",
                        R"({"shader": "S", "textures": {"_T": "textures/none.png"}})",
                        "cannot open"},
        BadMaterialCase{"texture_not_png",
                        R"({"shader": "S", "textures": {"_T": "materials/bad.json"}})",
                        "is not a PNG image"}),
    test_support::CaseName{});

// Two ways out of the folder, each with its own message: a relative path that climbs above it, and
// an absolute path.
TEST_F(MaterialTest, PathsStayInsideTheContentFolder) {
    EXPECT_NE(test_support::error_of(render().load_material("../outside.json"))
                  .find("leaves the content folder"),
              std::string::npos);
    EXPECT_NE(
        test_support::error_of(render().load_material("/etc/passwd")).find("must be relative"),
        std::string::npos);
}

TEST_F(MaterialTest, SceneFilesNameMaterialsLightsAndCameraSettings) {
    write("scenes/water.json", R"({"objects": [
        {"id": 1, "name": "Water", "layer": 4, "components": [
           {"type": "MeshRenderer", "fields": {"mesh": "plane", "materials": ["materials/water.json"]}}]},
        {"id": 2, "name": "Sun", "components": [
           {"type": "Light", "fields": {"type": "directional", "color": [1, 0.9, 0.8], "intensity": 0.5}}]},
        {"id": 3, "name": "Camera", "tag": "MainCamera", "components": [
           {"type": "Camera", "fields": {"clear_flags": "solid_color", "field_of_view": 45,
                                         "culling_mask": -17, "depth": 2}},
           {"type": "Skybox", "fields": {"material": "materials/deep_water.json"}}]}
    ]})");
    ASSERT_TRUE(test_support::succeeded(
        load_scene_file(engine, engine.scenes().current(), content / "scenes/water.json")));
    const auto* renderer = engine.find("Water")->get_component<MeshRenderer>();
    EXPECT_EQ(renderer->mesh, PrimitiveMesh::kPlane);
    // Pointer equality again: the scene loader and a direct load must end up with the same
    // material. The scene names it relative to the content folder, as load does.
    EXPECT_EQ(renderer->shared_material(), load("materials/water.json"));
    const auto* sun = engine.find("Sun")->get_component<Light>();
    EXPECT_EQ(sun->color, (Color{1, 0.9f, 0.8f, 1}));
    EXPECT_EQ(sun->intensity, 0.5f);
    // Found through the tag in the file, which shows that tags are applied along with the
    // components.
    const Camera* cam = Camera::main(engine);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->clear_flags, ClearFlags::kSolidColor);
    EXPECT_EQ(cam->field_of_view, 45.0f);
    // -17 is ~16, all bits set but bit 4. That hides layer 4, the layer the Water object is on,
    // and keeps the others visible.
    EXPECT_EQ(cam->culling_mask, ~16);
    EXPECT_EQ(engine.find("Camera")->get_component<Skybox>()->material,
              load("materials/deep_water.json"));
}

TEST_F(MaterialTest, ASceneWithABadFieldNamesIt) {
    write("scenes/bad.json", R"({"objects": [{"id": 1, "name": "Sun", "components": [
        {"type": "Light", "fields": {"type": "spot"}}]}]})");
    const std::string error = test_support::error_of(
        load_scene_file(engine, engine.scenes().current(), content / "scenes/bad.json"));
    // The message gives the accepted value as well as the object, so that the author of a scene
    // can find the entry and correct it.
    EXPECT_NE(error.find("expected \"directional\""), std::string::npos) << error;
    EXPECT_NE(error.find("Sun"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
