// The render step: cameras by depth, listeners around each render, what each pass draws, and
// the render settings.

#include <gtest/gtest.h>

#include "platform/render/camera_listener.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/scene_render_settings.h"
#include "platform/render/skybox.h"
#include "render_fixture.h"

namespace platform {
namespace {

using Journal = std::vector<std::string>;

// Notes the renders of its camera and can change things around them.
class Probe : public Component, public CameraListener {
public:
    // Has to be set before the camera's first render, since both hooks write through it;
    // RenderStep::camera does so.
    Journal* journal = nullptr;
    bool invert = false;
    bool switch_off = false;

    void on_before_render(Camera& camera) override {
        journal->push_back("before " + camera.object().name());
        if (invert) {
            RenderSystem::of(engine()).set_invert_culling(true);
        }
        if (switch_off) {
            // Switches the camera off in the middle of its own render, to show that a render
            // already begun is still carried out.
            camera.set_enabled(false);
        }
    }
    void on_after_render(Camera& camera) override {
        journal->push_back("after " + camera.object().name());
        // Undoes the inversion after the render, so that it does not carry over to the next camera
        // in the frame.
        RenderSystem::of(engine()).set_invert_culling(false);
    }
};

class RenderStep : public RenderTest {
protected:
    // Puts a Probe on the same object as the camera, so that the journal notes the renders of each
    // camera made here.
    Camera& camera(const std::string& name, float depth) {
        SceneObject& o = engine.create_object(name);
        Camera& cam = o.add_component<Camera>();
        cam.depth = depth;
        Probe& probe = o.add_component<Probe>();
        probe.journal = &journal;
        return cam;
    }
    MeshRenderer& renderer(const std::string& name, int layer) {
        SceneObject& o = engine.create_object(name);
        o.set_layer(layer);
        return o.add_component<MeshRenderer>();
    }
    // Uses at(), so asking for a pass that was not recorded throws and fails the test instead of
    // reading past the end.
    const RenderPass& pass(std::size_t i) { return render().passes().at(i); }

    Journal journal;
};

TEST_F(RenderStep, CamerasRenderByDepthBetweenTheirListeners) {
    // Created in an order other than that of their depths, so that creation order alone could not
    // give the expected journal.
    camera("main", 0.0f);
    camera("reflection", -1.0f);
    camera("overlay", 5.0f);
    engine.run_frame(0.02f);
    EXPECT_EQ(journal, (Journal{"before reflection", "after reflection", "before main",
                                "after main", "before overlay", "after overlay"}));
    ASSERT_EQ(render().passes().size(), 3u);
    EXPECT_EQ(pass(0).camera->object().name(), "reflection");
}

TEST_F(RenderStep, ACameraSwitchedOffAndOnGoesBehindItsEqualsBeforeTheNextRender) {
    Camera& first = camera("first", 0.0f);
    camera("second", 0.0f);
    engine.run_frame(0.02f);
    // Switching off takes the camera out of the order, and switching on puts it back behind those
    // of equal depth. The journal is cleared afterwards, so it holds the second frame alone.
    first.set_enabled(false);
    first.set_enabled(true);
    journal.clear();
    engine.run_frame(0.02f);
    EXPECT_EQ(journal, (Journal{"before second", "after second", "before first", "after first"}));
}

TEST_F(RenderStep, APassKeepsTheCullingAndTheCameraSwitchedOffBeforeItsRender) {
    Camera& reflection = camera("reflection", -1.0f);
    Probe* probe = reflection.object().get_component<Probe>();
    probe->invert = true;
    probe->switch_off = true;
    camera("main", 0.0f);
    engine.run_frame(0.02f);
    ASSERT_EQ(render().passes().size(), 2u);
    // The pass keeps the culling state set by the before hook, although the after hook has reset
    // it by the time the frame ends.
    EXPECT_TRUE(pass(0).culling_inverted);
    EXPECT_FALSE(pass(1).culling_inverted);
    EXPECT_FALSE(reflection.enabled());

    // The reflection camera was switched off during the last frame, so from this one on it gets no
    // pass.
    engine.run_frame(0.02f);
    ASSERT_EQ(render().passes().size(), 1u);
    EXPECT_EQ(pass(0).camera->object().name(), "main");
}

TEST_F(RenderStep, APassDrawsTheRenderersOnItsLayers) {
    Camera& reflection = camera("reflection", -1.0f);
    // A mask has one bit a layer: -1 sets them all, and ~16 clears bit 4, since 16 is 1 << 4. The
    // water on layer 4 drops out of this pass, while the ground on layer 0 stays.
    reflection.culling_mask = -1 & ~16;
    camera("main", 0.0f);
    MeshRenderer& ground = renderer("ground", 0);
    MeshRenderer& water = renderer("water", 4);
    MeshRenderer& hidden = renderer("hidden", 0);
    hidden.set_enabled(false);
    engine.run_frame(0.02f);
    EXPECT_EQ(pass(0).renderers, (std::vector<Handle<MeshRenderer>>{&ground}));
    EXPECT_EQ(pass(1).renderers, (std::vector<Handle<MeshRenderer>>{&ground, &water}));
}

TEST_F(RenderStep, APassCarriesTheMatricesTargetAndSky) {
    Camera& main = camera("main", 0.0f);
    main.transform().set_position({0, 2, -10});
    auto target = std::make_shared<RenderTexture>("__MirrorReflection1", 512, 512, 16);
    main.set_target_texture(target);
    auto sky = std::make_shared<Material>(render().shader("Skybox/Day"));
    // The sky for cameras that bring none of their own. Further down a Skybox component on the
    // camera takes precedence over it.
    RenderSettings::of(engine).sky_material = sky;
    engine.run_frame(0.02f);
    EXPECT_EQ(pass(0).world_to_camera, main.world_to_camera_matrix());
    EXPECT_EQ(pass(0).projection, main.projection_matrix());
    EXPECT_EQ(pass(0).target, target);
    EXPECT_EQ(pass(0).sky, sky);

    auto own_sky = std::make_shared<Material>(render().shader("Skybox/Night"));
    main.object().add_component<Skybox>().material = own_sky;
    engine.run_frame(0.02f);
    EXPECT_EQ(pass(0).sky, own_sky);
}

TEST_F(RenderStep, APassListsTheEnabledLightsAndItsViewport) {
    Camera& main = camera("main", 0.0f);
    main.viewport_rect = {0.0f, 0.0f, 0.5f, 1.0f};
    Light& sun = engine.create_object("sun").add_component<Light>();
    Light& moon = engine.create_object("moon").add_component<Light>();
    engine.run_frame(0.02f);
    EXPECT_EQ(pass(0).lights, (std::vector<Handle<Light>>{&sun, &moon}));
    // Half of the 2400 pixel width and all of the 1080 pixel height.
    EXPECT_EQ(pass(0).viewport, (PixelRect{0, 0, 1200, 1080}));

    sun.set_enabled(false);
    engine.run_frame(0.02f);
    EXPECT_EQ(pass(0).lights, (std::vector<Handle<Light>>{&moon}));
    sun.set_enabled(true);
    engine.run_frame(0.02f);
    // A light switched off and on again goes to the end of the list, as cameras do among their
    // equals.
    EXPECT_EQ(render().lights(), (std::vector<Light*>{&moon, &sun}));
}

TEST_F(RenderStep, ACameraIntoAReleasedTextureOrWithoutPixelsRendersNothing) {
    Camera& mirror = camera("mirror", -1.0f);
    auto target = std::make_shared<RenderTexture>("__MirrorReflection1", 512, 512, 16);
    mirror.set_target_texture(target);
    Camera& off_screen = camera("off", 1.0f);
    // The rectangle starts at the right edge of the screen, 1.0 * 2400 = 2400, so none of its
    // width falls on a pixel.
    off_screen.viewport_rect = {1.0f, 0.0f, 0.5f, 1.0f};
    camera("main", 0.0f);
    target->release();
    engine.run_frame(0.02f);
    ASSERT_EQ(render().passes().size(), 1u);
    EXPECT_EQ(pass(0).camera->object().name(), "main");
    // The two cameras without a usable target are skipped before their listeners run, so they
    // leave no trace in the journal either.
    EXPECT_EQ(journal, (Journal{"before main", "after main"}));
}

class Thrower : public Component, public CameraListener {
public:
    void on_before_render(Camera&) override { throw std::runtime_error("no shader"); }
};

TEST_F(RenderStep, AThrowingListenerIsLoggedAndTheCameraStillRenders) {
    Camera& main = camera("main", 0.0f);
    // Added after the Probe, so one camera has both a working listener and a throwing one. The
    // exception must stop neither the render nor the Probe's after hook.
    main.object().add_component<Thrower>();
    engine.run_frame(0.02f);
    EXPECT_EQ(render().passes().size(), 1u);
    EXPECT_EQ(journal, (Journal{"before main", "after main"}));
    ASSERT_EQ(log.lines().size(), 1u);
    // The log line names the hook, the camera's object and the text of the exception.
    EXPECT_NE(log.lines()[0].find("on_before_render on main: no shader"), std::string::npos);
}

TEST_F(RenderStep, ACameraWithoutTheRenderModelSaysSo) {
    Engine bare;
    // Attached before the camera is created, because the message is logged at that point and no
    // frame is run.
    LogRecorder bare_log(bare.log());
    bare.create_object("cam").add_component<Camera>();
    ASSERT_EQ(bare_log.lines().size(), 1u);
    EXPECT_NE(bare_log.lines()[0].find("install_render"), std::string::npos);
}

TEST_F(RenderStep, RenderSettingsComeFromTheSceneAndResetWhenItUnloads) {
    auto sky = std::make_shared<Material>(render().shader("Skybox/Rain"));
    SceneObject& lighting = engine.create_object("lighting");
    // The object stays inactive while its component is filled in, so that the settings take effect
    // together on activation. The check before that still finds the default gradient.
    lighting.set_active(false);
    auto& settings = lighting.add_component<SceneRenderSettings>();
    settings.sky_material = sky;
    settings.ambient_mode = AmbientMode::kFlat;
    settings.ambient_light = Color{0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_EQ(RenderSettings::of(engine).ambient_mode, AmbientMode::kGradient);
    lighting.set_active(true);
    EXPECT_EQ(RenderSettings::of(engine).sky_material, sky);
    EXPECT_EQ(RenderSettings::of(engine).ambient_light, (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    // Announces the unloading without carrying it out, which is enough to put the settings back to
    // their defaults.
    engine.notify_scene_unloading(engine.scenes().current());
    EXPECT_EQ(RenderSettings::of(engine).sky_material, nullptr);
    EXPECT_EQ(RenderSettings::of(engine).ambient_mode, AmbientMode::kGradient);
}

}  // namespace
}  // namespace platform
