// Once a scene has settled, recording the frame's passes asks for no memory. Its own executable:
// it counts every allocation of the process through a replaced operator new.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/render/camera_listener.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "render_fixture.h"

namespace {

// Atomic because operator new may run on several threads at once. Its initial value is a constant,
// so it is ready before allocations made by static constructors.
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for a size of 0, whereas operator new must return a distinct pointer
    // or throw, so an empty request takes one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    // Memory from the replaced operator new comes from malloc, so both delete forms must hand it
    // to free.
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace platform {
namespace {

class Listener : public Component, public CameraListener {
public:
    int renders = 0;
    void on_before_render(Camera&) override { ++renders; }
};

TEST_F(RenderTest, RecordingASettledFramesPassesAsksForNoMemory) {
    for (const float depth : {1.0f, -1.0f}) {
        SceneObject& o = engine.create_object("Camera");
        o.add_component<Camera>().depth = depth;
        o.add_component<Listener>();
    }
    engine.create_object("Sun").add_component<Light>();
    for (int i = 0; i < 50; ++i) {
        engine.create_object("Prop").add_component<MeshRenderer>();
    }
    RenderSystem& render = RenderSystem::of(engine);
    // The first frames may allocate while buffers grow to the size of the scene; later frames are
    // expected to reuse that capacity.
    for (int i = 0; i < 3; ++i) {
        render.render(engine);
    }
    ASSERT_EQ(render.passes().size(), 2u);
    // Read right before the measured call, after the assertion above, so that nothing done by the
    // test framework falls between the two readings.
    const long before = allocations.load();
    render.render(engine);
    EXPECT_EQ(allocations.load() - before, 0);
    ASSERT_EQ(render.passes().size(), 2u);
    // Shows that the measured frame did real work: a pass without renderers would also allocate
    // nothing.
    EXPECT_EQ(render.passes()[0].renderers.size(), 50u);
    EXPECT_EQ(render.passes()[1].lights.size(), 1u);
}

}  // namespace
}  // namespace platform
