// Cameras: their matrices, overrides and aspect ratio, and which one is the main camera.

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "render_fixture.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

// Checks cameras from pose to pixels: the view and projection matrices, the sources of the aspect
// ratio, the viewport in pixels, the way from world to screen and back along a ray, and the choice
// of the main camera. The tests build cameras through the CameraTest fixture, on an engine whose
// screen starts at 2400 x 1080, and table-driven fixtures add their cases to it. Vectors are
// compared here per component, within 1e-4, because rotations leave rounding errors. The last
// tests cover render texture sizes and the order in which the render system is installed.
void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class CameraTest : public RenderTest {
protected:
    // Each call creates a new object, so a test that wants one camera must keep the reference
    // instead of calling again.
    Camera& camera(const std::string& name = "cam") {
        return engine.create_object(name).add_component<Camera>();
    }
};

// One point given twice: in world space, where a camera without rotation looks along +z, and in
// the camera's space, where ahead is -z.
struct ViewCase {
    const char* name;
    Vec3 position;
    Vec3 euler;
    Vec3 world;
    Vec3 view;
};

// Takes its parameter through WithParamInterface because CameraTest already brings in the
// googletest Test base; TestWithParam would bring in a second one.
class CameraView : public CameraTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraView, LooksDownMinusZOfItsOwnPose) {
    const ViewCase& c = GetParam();
    Camera& cam = camera();
    cam.transform().set_position(c.position);
    cam.transform().set_euler_angles(c.euler);
    expect_near(cam.world_to_camera_matrix().transform_point(c.world), c.view);
    expect_near(cam.camera_to_world_matrix().transform_point(c.view), c.world);
}

// The view point follows from the pose. Turned by 90 degrees about y, the camera at (1, 2, 3)
// looks along +x, so (6, 2, 3) is 5 ahead and becomes (0, 0, -5). Pitched by 90 degrees it looks
// straight down, so from y = 10 the origin is 10 ahead, at z = -10.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraView,
    ::testing::Values(ViewCase{"behind", {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, -5}},
                      ViewCase{"up_and_right", {0, 0, 0}, {0, 0, 0}, {2, 3, 0}, {2, 3, 0}},
                      ViewCase{"turned_right", {1, 2, 3}, {0, 90, 0}, {6, 2, 3}, {0, 0, -5}},
                      ViewCase{"looking_down", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {0, 0, -10}}),
    test_support::CaseName{});

TEST_F(CameraTest, AnOverriddenWorldToCameraMatrixStaysUntilReset) {
    Camera& cam = camera();
    const Mat4 mirrored = Mat4::scaling({1, -1, 1});
    cam.set_world_to_camera_matrix(mirrored);
    // Moving the camera while the override holds must not show in the matrix. After the reset the
    // new pose counts, and the camera's own position maps to the origin.
    cam.transform().set_position({5, 5, 5});
    EXPECT_EQ(cam.world_to_camera_matrix(), mirrored);
    EXPECT_TRUE(cam.world_to_camera_overridden());
    cam.reset_world_to_camera_matrix();
    expect_near(cam.world_to_camera_matrix().transform_point({5, 5, 5}), {0, 0, 0});
}

TEST_F(CameraTest, TheProjectionFollowsTheFieldsUnlessOverridden) {
    Camera& cam = camera();
    cam.field_of_view = 90.0f;
    cam.near_clip = 1.0f;
    cam.far_clip = 10.0f;
    EXPECT_EQ(cam.projection_matrix(), Mat4::perspective(90.0f, 2400.0f / 1080.0f, 1.0f, 10.0f));
    const Mat4 fixed = Mat4::scaling({3, 3, 3});
    cam.set_projection_matrix(fixed);
    // Set while the override is in force, so it has no effect yet; the reset below must bring out
    // 30 degrees, not the 90 from before.
    cam.field_of_view = 30.0f;
    EXPECT_EQ(cam.projection_matrix(), fixed);
    cam.reset_projection_matrix();
    EXPECT_EQ(cam.projection_matrix(), Mat4::perspective(30.0f, 2400.0f / 1080.0f, 1.0f, 10.0f));
    cam.orthographic = true;
    cam.orthographic_size = 2.0f;
    cam.set_aspect(2.0f);
    // The orthographic size is half the height, so y runs from -2 to 2, and an aspect of 2 widens
    // x to -4 to 4. The clip distances stay as set above.
    EXPECT_EQ(cam.projection_matrix(), Mat4::orthographic(-4, 4, -2, 2, 1, 10));
}

// A set aspect goes before the target texture, and the texture before the screen. Resetting the
// aspect falls back to the texture, which is still attached.
TEST_F(CameraTest, TheAspectComesFromTheTargetTheScreenOrASetting) {
    Camera& cam = camera();
    EXPECT_FLOAT_EQ(cam.aspect(), 2400.0f / 1080.0f);
    Screen::of(engine).set_resolution(1000, 500, false);
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
    cam.set_target_texture(std::make_shared<RenderTexture>("mirror", 512, 256, 16));
    // 512 / 256 equals the screen's present ratio of 2, so it takes the square texture below to
    // tell the two sources apart.
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
    cam.set_target_texture(std::make_shared<RenderTexture>("square", 512, 512, 16));
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    cam.set_aspect(1.5f);
    EXPECT_FLOAT_EQ(cam.aspect(), 1.5f);
    cam.reset_aspect();
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
}

TEST_F(CameraTest, TheViewportIsAPartOfTheTargetInWholePixels) {
    // The screen is 2400 x 1080.
    Camera& cam = camera();
    EXPECT_EQ(cam.pixel_rect(), (PixelRect{0, 0, 2400, 1080}));
    cam.viewport_rect = {0.5f, 0.25f, 0.5f, 0.5f};
    // Fractions scale with the target: 0.5 * 2400 = 1200 and 0.25 * 1080 = 270 for the corner,
    // 1200 x 540 for the size. The aspect then follows this part, not the whole screen.
    EXPECT_EQ(cam.pixel_rect(), (PixelRect{1200, 270, 1200, 540}));
    EXPECT_FLOAT_EQ(cam.aspect(), 1200.0f / 540.0f);
    cam.viewport_rect = {0.75f, -0.5f, 1.0f, 1.0f};
    // What sticks out is cut off and not shifted back in. In x the part starts at 1800 and keeps
    // 600 of its 2400 pixels; in y it runs from -540 to 540 and keeps the upper 540.
    EXPECT_EQ(cam.pixel_rect(), (PixelRect{1800, 0, 600, 540}));
    cam.viewport_rect = {1.5f, 0.0f, 1.0f, 1.0f};
    // A left edge at 1.5 lies beyond the target, so nothing remains and the width is 0 instead of
    // negative.
    EXPECT_EQ(cam.pixel_rect().width, 0);
    cam.set_target_texture(std::make_shared<RenderTexture>("rt", 256, 128, 16));
    cam.viewport_rect = {0.0f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(cam.pixel_rect(), (PixelRect{0, 0, 128, 128}));
}

struct ScreenCase {
    const char* name;
    bool orthographic;
    ViewportRect viewport;
};

class CameraScreen : public CameraTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CameraScreen, WorldToScreenAndTheRayThroughThePointAgree) {
    Camera& cam = camera();
    cam.orthographic = GetParam().orthographic;
    cam.viewport_rect = GetParam().viewport;
    cam.transform().set_position({3, 2, -5});
    cam.transform().set_euler_angles({15, 30, 0});
    const PixelRect r = cam.pixel_rect();

    // A point straight ahead lands in the middle of the viewport, at its distance.
    const Vec3 ahead = cam.transform().position() + cam.transform().forward() * 12.0f;
    const Vec3 middle = cam.world_to_screen_point(ahead);
    // The viewport's corner is added because screen points count from the corner of the whole
    // target. For the right half the middle is 1200 + 600 = 1800.
    EXPECT_NEAR(middle.x, static_cast<float>(r.x) + static_cast<float>(r.width) / 2.0f, 1e-2f);
    EXPECT_NEAR(middle.y, static_cast<float>(r.y) + static_cast<float>(r.height) / 2.0f, 1e-2f);
    // The third component is the distance ahead of the camera in world units, not a depth scaled
    // to 0 to 1.
    EXPECT_NEAR(middle.z, 12.0f, 1e-4f);

    for (const Vec3 world : {Vec3{4, 3, 6}, Vec3{-2, 0, 10}, Vec3{10, -1, 20}}) {
        const Vec3 screen = cam.world_to_screen_point(world);
        // The depth is dropped here, so the ray has to be rebuilt from the pixel and the camera
        // alone.
        const Ray ray = cam.screen_point_to_ray({screen.x, screen.y});
        // Unit length is needed for the projection below: the dot product is a distance along the
        // ray only if the direction has length 1.
        EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-5f);
        // The point lies on the ray.
        const float along = dot(world - ray.origin, ray.direction);
        EXPECT_GT(along, 0.0f);
        const Vec3 miss = world - ray.point_at(along);
        EXPECT_LT(miss.length(), 2e-3f) << world.x << "," << world.y << "," << world.z;
    }
    // The ray starts on the near plane.
    const Ray centre =
        cam.screen_point_to_ray({static_cast<float>(r.x) + static_cast<float>(r.width) / 2.0f,
                                 static_cast<float>(r.y) + static_cast<float>(r.height) / 2.0f});
    EXPECT_NEAR(cam.world_to_screen_point(centre.origin).z, cam.near_clip, 1e-4f);
    expect_near(centre.direction, cam.transform().forward());
}

INSTANTIATE_TEST_SUITE_P(Table, CameraScreen,
                         ::testing::Values(ScreenCase{"Perspective", false, {}},
                                           ScreenCase{"Orthographic", true, {}},
                                           ScreenCase{"RightHalf", false, {0.5f, 0, 0.5f, 1}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& c) {
                             return std::string(c.param.name);
                         });

TEST_F(CameraTest, FrontFacesRunClockwiseOnScreen) {
    Camera& cam = camera();
    cam.transform().set_position({1, 2, -3});
    cam.transform().set_euler_angles({10, 20, 5});
    // Rotation and translation keep a determinant of +1. The camera space looks down -z while the
    // world is left-handed, and that one flipped axis makes it -1.
    EXPECT_NEAR(cam.world_to_camera_matrix().determinant(), -1.0f, 1e-5f);
    // A triangle in front of the camera whose corners run clockwise seen from the camera's
    // side, in the left-handed world: up, then right, then down-left.
    const Vec3 c = cam.transform().position() + cam.transform().forward() * 5.0f;
    const Vec3 up = cam.transform().up();
    const Vec3 right = cam.transform().right();
    const Vec3 a = cam.world_to_screen_point(c + up);
    const Vec3 b = cam.world_to_screen_point(c + right);
    const Vec3 d = cam.world_to_screen_point(c - right - up);
    // Twice the triangle's signed area. With corners at (0, 1), (1, 0) and (-1, -1) it is 1 * -2 -
    // (-1 * -1) = -3.
    const float signed_area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
    // Negative: clockwise with y up.
    EXPECT_LT(signed_area, 0.0f);
    RenderPass pass;
    EXPECT_EQ(pass.front_face(), FrontFace::kClockwise);
    // A mirrored view reverses the winding on screen, so the pass must swap its front face to keep
    // drawing the same sides.
    pass.culling_inverted = true;
    EXPECT_EQ(pass.front_face(), FrontFace::kCounterClockwise);
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera& untagged = camera("untagged");
    Camera& disabled = camera("disabled");
    disabled.object().set_tag("MainCamera");
    disabled.set_enabled(false);
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera& driving = camera("driving");
    driving.object().set_tag("MainCamera");
    EXPECT_EQ(Camera::main(engine), &driving);
    // Created before the driving camera, so it takes over as soon as it is enabled. The lookup
    // must therefore use the present state and not an earlier answer.
    disabled.set_enabled(true);
    EXPECT_EQ(Camera::main(engine), &disabled);
    // Deactivating the object rules its camera out just as disabling the component does.
    disabled.object().set_active(false);
    EXPECT_EQ(Camera::main(engine), &driving);
    (void)untagged;
}

TEST(RenderTextureTest, RefusesImpossibleSizes) {
    EXPECT_THROW(RenderTexture("t", 0, 4, 16), std::invalid_argument);
    EXPECT_THROW(RenderTexture("t", 4, 4, 8), std::invalid_argument);
    RenderTexture ok("__reflection", 512, 512, 16);
    EXPECT_FALSE(ok.released());
    ok.release();
    EXPECT_TRUE(ok.released());
}

TEST(RenderInstall, NeedsTheServicesFirst) {
    Engine engine;
    // The refused install must leave the engine usable, since the same engine is installed
    // successfully once the services are there. A second install is refused again.
    EXPECT_THROW(install_render(engine), std::logic_error);
    EXPECT_THROW(RenderSystem::of(engine), std::logic_error);
    install_services(engine);
    install_render(engine);
    EXPECT_THROW(install_render(engine), std::logic_error);
}

}  // namespace
}  // namespace platform
