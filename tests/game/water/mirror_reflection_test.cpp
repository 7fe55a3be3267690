/*
 * Checks planar water reflection against matrices worked out by hand, then through whole rendered
 * frames. The constants describe one tilted-water scene and build on one another, from the plane
 * to the mirrored view, the oblique projection and the sampling matrix. Two suites call the static
 * matrix functions directly; the rest place cameras and surfaces, run a frame, and then inspect
 * the reflection camera, the recorded passes and the material. A reflection camera belongs to one
 * surface, while m_ReflectionTexture is static and shared, so the later tests follow its lifetime
 * through disabling and engine teardown.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/water/MirrorReflection.h"
#include "game/water/ReflectionCameraControl.h"
#include "platform/render/skybox.h"
#include "tests/game/water/water_test_support.h"
#include "tests/support/case_name.h"

namespace {

using platform::Mat4;
using platform::Quat;
using platform::Vec3;
using platform::Vec4;
using water_test::expect_matrix;
using water_test::expect_near;
using water_test::Rows;

// Slack for single precision: the largest expected matrix entry is 9, where neighbouring floats
// lie about 1e-6 apart, so a few rounding steps pass while an error in the fourth decimal does
// not.
constexpr float kTol = 1e-5f;

// The water at (0, 0.5, 1), tilted about x so that its up vector is (0, 0.6, 0.8): the
// reflection plane, raised by the 0.1 offset, is 0.6 y + 0.8 z - 1.2 = 0.
const Vec3 kWaterPosition{0.0f, 0.5f, 1.0f};
const Vec4 kReflectionPlane{0.0f, 0.6f, 0.8f, -1.2f};
// The viewer at (0, -1, 0), unrotated: 0.6 * -1 - 1.2 < 0, below the water.
const Vec3 kViewerPosition{0.0f, -1.0f, 0.0f};

// 1 - 2 p_i p_j on the diagonal block, -2 d p_i in the last column.
constexpr Rows kReflection = {
    {1, 0, 0, 0}, {0, 0.28f, -0.96f, 1.44f}, {0, -0.96f, -0.28f, 1.92f}, {0, 0, 0, 1}};
// The viewer's world-to-camera (x, y + 1, -z) times kReflection.
constexpr Rows kReflectedView = {
    {1, 0, 0, 0}, {0, 0.28f, -0.96f, 2.44f}, {0, 0.96f, 0.28f, -1.92f}, {0, 0, 0, 1}};
// 90 degrees, aspect 1, near 1, far 3.
constexpr Rows kProjection = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -2, -3}, {0, 0, -1, 0}};
// The reflected view maps the normal to (0, -0.6, 0.8) and the raised water point (0, 0.56,
// 1.08), which lies on the mirror, to (0, 1.56, -1.08): d = -dot = 1.8.
const Vec4 kClipPlane{0.0f, -0.6f, 0.8f, 1.8f};
// q = P^-1 (0, -1, 1, 1) = (0, -1, -1, 1/3); dot(c, q) = 0.4; c' = 5 c = (0, -3, 4, 9);
// row 2 = c' - row 3.
constexpr Rows kOblique = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, -3, 5, 9}, {0, 0, -1, 0}};
// T P W S for the water scaled (2, 1, 2): T P W = rows (.5 0 .5 0) (0 .5 .5 .5) (0 0 1.5 -1.5)
// (0 0 1 0), then columns 0 and 2 halved.
constexpr Rows kSampling = {
    {0.25f, 0, 0.25f, 0}, {0, 0.5f, 0.25f, 0.5f}, {0, 0, 0.75f, -1.5f}, {0, 0, 0.5f, 0}};

// Turns up (0, 1, 0) about x by atan2(0.8, 0.6), about 53.13 degrees, which gives (0, cos, sin) =
// (0, 0.6, 0.8), the normal in kReflectionPlane. angle_axis takes degrees, hence the conversion.
Quat tilt() {
    return Quat::angle_axis(std::atan2(0.8f, 0.6f) * 180.0f / 3.14159265f, Vec3::right());
}

class MirrorReflectionTest : public water_test::WaterScene {
protected:
    // Borrowed pointer, null while the surface has no reflection camera, as after a frame without
    // a viewer or a material. Fetch it again once a surface has been disabled, because that
    // destroys the camera object.
    platform::Camera* reflection_camera(const MirrorReflection& m) {
        return m.m_ReflectionCamera.get();
    }

    // Matches by address and returns the first hit, or null when the camera drew nothing in the
    // latest frame. The result points into the renderer's own list, so use it before running
    // another frame.
    const platform::RenderPass* pass_of(const platform::Camera* camera) {
        for (const platform::RenderPass& pass : render().passes()) {
            if (pass.camera.get() == camera) {
                return &pass;
            }
        }
        return nullptr;
    }
};

TEST(MirrorMatrices, ReflectionMatrixOfTheTiltedPlane) {
    // Starting from zero rather than identity means the function itself has to write the ones in
    // kReflection, including the one in the bottom row.
    Mat4 m = Mat4::zero();
    MirrorReflection::CalculateReflectionMatrix(m, kReflectionPlane);
    expect_matrix(m, kReflection, kTol, "reflection");
    // A point on the plane stays, the viewer goes to the other side at the same distance.
    const Vec3 on_plane = m.transform_point({0.0f, 0.0f, 1.5f});
    EXPECT_NEAR(on_plane.y, 0.0f, kTol);
    EXPECT_NEAR(on_plane.z, 1.5f, kTol);
    // The viewer's signed distance is 0.6 * -1 - 1.2 = -1.8, so it moves 3.6 along the normal: y =
    // -1 + 3.6 * 0.6 = 1.16 and z = 3.6 * 0.8 = 2.88.
    const Vec3 mirrored = m.transform_point(kViewerPosition);
    EXPECT_NEAR(mirrored.y, 1.16f, kTol);
    EXPECT_NEAR(mirrored.z, 2.88f, kTol);
}

// There is no dead zone around zero: -1e-30 still counts as negative. Negative and positive zero
// compare equal, so the sign of a returned zero is left open.
TEST(MirrorMatrices, SgnIsZeroOnlyAtZero) {
    EXPECT_EQ(MirrorReflection::sgn(2.5f), 1.0f);
    EXPECT_EQ(MirrorReflection::sgn(-1e-30f), -1.0f);
    EXPECT_EQ(MirrorReflection::sgn(0.0f), 0.0f);
    EXPECT_EQ(MirrorReflection::sgn(-0.0f), 0.0f);
}

// plane is the clip plane in camera space, and row2 is the third row expected after it has been
// worked into kProjection.
struct ObliqueCase {
    const char* name;
    Vec4 plane;
    Vec4 row2;
};

class ObliqueMatrix : public ::testing::TestWithParam<ObliqueCase> {};

// The new row is c' - row 3, where c' = c * 2 / dot(c, q). A point on the plane has dot(c', p) =
// 0, hence z = -w, the near limit. The corner q has dot(c', q) = 2 and w = 1, hence z = 2 - 1 = w,
// and it stays on the far limit.
TEST_P(ObliqueMatrix, ReplacesTheNearRowOnly) {
    Mat4 p = Mat4::perspective(90.0f, 1.0f, 1.0f, 3.0f);
    expect_matrix(p, kProjection, kTol, "projection");
    MirrorReflection::CalculateObliqueMatrix(p, GetParam().plane);
    expect_near(p.row(2), GetParam().row2, kTol);
    // These rows produce x, y and w. Keeping them as they were leaves points at the same place on
    // screen and changes their depth alone.
    for (int r : {0, 1, 3}) {
        expect_near(
            p.row(r),
            Vec4{kProjection[r][0], kProjection[r][1], kProjection[r][2], kProjection[r][3]}, kTol);
    }
}

// The planes differ in the signs of x and y because the corner q takes its signs from them. In the
// last case dot = 0.6 + 0.8 - 1/6 = 37/30, and the third entry is -0.8 * 60/37 + 1 = -11/37.
INSTANTIATE_TEST_SUITE_P(
    Planes, ObliqueMatrix,
    ::testing::Values(
        // The tilted water seen from below, in the reflected view.
        ObliqueCase{"camera_below_tilted_water", kClipPlane, {0.0f, -3.0f, 5.0f, 9.0f}},
        // q = (1, 0, -1, 1/3), dot = 5/6, c' = 2.4 c.
        ObliqueCase{"positive_x", {1.0f, 0.0f, 0.0f, -0.5f}, {2.4f, 0.0f, 1.0f, -1.2f}},
        // q = (-1, 0, -1, 1/3), dot = 37/30, c' = 60/37 c.
        ObliqueCase{"negative_x",
                    {-0.6f, 0.0f, -0.8f, -0.5f},
                    {-36.0f / 37.0f, 0.0f, -11.0f / 37.0f, -30.0f / 37.0f}}),
    test_support::CaseName{});

// Follows one surface through the whole chain of matrices. The scale (2, 1, 2) does not touch the
// reflection plane, which depends on position and up vector; it shows up in the sampling matrix,
// where columns 0 and 2 are halved.
TEST_F(MirrorReflectionTest, TiltedWaterSeenFromBelowGetsTheHandWorkedMatrices) {
    platform::Camera& eye = viewer(kViewerPosition);
    MirrorReflection& mirror = water("Water", kWaterPosition, tilt(), {2.0f, 1.0f, 2.0f});
    // The matrices below rest on this normal, so a wrong tilt ends the test here instead of
    // surfacing as a long list of mismatched entries.
    ASSERT_NEAR(mirror.transform().up().y, 0.6f, kTol);
    ASSERT_NEAR(mirror.transform().up().z, 0.8f, kTol);
    frame();

    platform::Camera* refl = reflection_camera(mirror);
    ASSERT_NE(refl, nullptr);
    EXPECT_EQ(refl->object().name(), "Mirror Refl Camera id" + std::to_string(mirror.slot()) +
                                         " for " + std::to_string(eye.slot()));
    // The view matrix is still the mirrored one after the frame, although the camera's transform
    // is back at the eye (checked below). It is therefore held apart from the transform and cannot
    // be derived from it.
    expect_matrix(refl->world_to_camera_matrix(), kReflectedView, kTol, "reflected view");
    expect_near(mirror.CameraSpacePlane(*refl, kWaterPosition, mirror.transform().up(), 1.0f),
                kClipPlane, kTol);
    // The viewer's projection with its near row replaced by the clip plane, so that geometry on
    // the wrong side of the water stays out of the reflection.
    expect_matrix(refl->projection_matrix(), kOblique, kTol, "oblique projection");
    // Built from the viewer's own view and projection, without the mirroring or the oblique row.
    // Before the scale is divided out, a point with x = 1 and z = 2 gives u = (0.5 * 1 + 0.5 * 2)
    // / 2 = 0.75, three quarters of the way across the viewer's screen.
    expect_matrix(*material->find_matrix("_ProjMatrix"), kSampling, kTol, "_ProjMatrix");

    // ~16 is ~(1 << 4), and water() puts its surfaces on layer 4, so the water is left out of its
    // own reflection. The depth is one below the viewer's, which gets the reflection drawn first.
    EXPECT_EQ(refl->culling_mask, ~16);
    EXPECT_EQ(refl->depth, -1.0f);
    // Placed at the mirrored eye, turned, then put back at the eye.
    const Vec3 at = refl->transform().position();
    EXPECT_NEAR(at.y, -1.0f, kTol);
    EXPECT_NEAR(at.z, 0.0f, kTol);

    const auto& texture = MirrorReflection::m_ReflectionTexture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->name(), "__MirrorReflection" + std::to_string(mirror.slot()));
    EXPECT_EQ(texture->width(), 512);
    EXPECT_EQ(texture->height(), 512);
    EXPECT_EQ(texture->depth_bits(), 16);
    EXPECT_TRUE(texture->power_of_two());
    EXPECT_TRUE(texture->keep_unreferenced());
    EXPECT_EQ(material->find_texture("_ReflectionTex"), texture);
    EXPECT_EQ(material->find_float("_Alpha"), 1.0f);
    EXPECT_EQ(lod(), 200);
}

// alpha is the value set on the component, stored is what the frame leaves there after clamping,
// and lod is the resulting cap on the shader.
struct LodCase {
    const char* name;
    bool reflection;
    float alpha;
    float stored;
    int lod;
};

class MirrorLod : public water_test::WaterScene, public ::testing::WithParamInterface<LodCase> {};

// The clamped alpha is written back to the component as well as to the material. Exact comparison
// works because the clamp yields 0 or 1 and 0.5 passes through unchanged.
TEST_P(MirrorLod, FollowsTheSwitchAndTheClampedAlpha) {
    viewer(kViewerPosition);
    MirrorReflection& mirror = water("Water", kWaterPosition);
    mirror.enableMirrorReflection = GetParam().reflection;
    mirror.alpha = GetParam().alpha;
    frame();
    EXPECT_EQ(mirror.alpha, GetParam().stored);
    EXPECT_EQ(material->find_float("_Alpha"), GetParam().stored);
    EXPECT_EQ(lod(), GetParam().lod);
    // The cap is the shader's: another material drawn with it sees it too.
    EXPECT_EQ(render().shader("Water")->maximum_lod(), GetParam().lod);
}

// The switch selects 200 or 100, and a clamped alpha below 1 adds 50. So 1.7 becomes 1 and stays
// at 200, while -0.3 becomes 0 and gives 250, or 150 with the reflection off.
INSTANTIATE_TEST_SUITE_P(Table, MirrorLod,
                         ::testing::Values(LodCase{"on_above_one", true, 1.7f, 1.0f, 200},
                                           LodCase{"on_opaque", true, 1.0f, 1.0f, 200},
                                           LodCase{"on_half", true, 0.5f, 0.5f, 250},
                                           LodCase{"on_below_zero", true, -0.3f, 0.0f, 250},
                                           LodCase{"off_above_one", false, 1.7f, 1.0f, 100},
                                           LodCase{"off_opaque", false, 1.0f, 1.0f, 100},
                                           LodCase{"off_half", false, 0.5f, 0.5f, 150},
                                           LodCase{"off_below_zero", false, -0.3f, 0.0f, 150}),
                         test_support::CaseName{});

TEST_F(MirrorReflectionTest, TheReflectionTextureReceivesTheMirroredViewEveryFrame) {
    platform::Camera& eye = viewer(kViewerPosition);
    MirrorReflection& mirror = water("Water", kWaterPosition, tilt());
    Mat4 reflection = Mat4::zero();
    MirrorReflection::CalculateReflectionMatrix(reflection, kReflectionPlane);

    // Against the plane 0.6 y + 0.8 z - 1.2 these eyes lie at -1.8, -1.0 and 1.6, so the mirrored
    // view is checked from both sides of the water.
    const Vec3 path[] = {{0.0f, -1.0f, 0.0f}, {1.0f, 3.0f, -2.0f}, {-2.0f, 4.0f, 0.5f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        eye.transform().set_position(path[i]);
        eye.transform().set_rotation(Quat::euler(10.0f * static_cast<float>(i), 30.0f, 0.0f));
        frame();
        ASSERT_EQ(render().passes().size(), 2u);
        const platform::RenderPass& mirrored = render().passes()[0];
        const platform::RenderPass& seen = render().passes()[1];
        EXPECT_EQ(mirrored.camera.get(), reflection_camera(mirror));
        EXPECT_EQ(mirrored.target, MirrorReflection::m_ReflectionTexture);
        // A reflection reverses the winding of triangles, so culling has to be inverted for this
        // pass. It must be back to normal for the viewer's pass, or the scene would show its back
        // faces.
        EXPECT_TRUE(mirrored.culling_inverted);
        EXPECT_EQ(mirrored.front_face(), platform::FrontFace::kCounterClockwise);
        // World points are reflected first and then taken into the eye's space, hence the
        // reflection on the right.
        const Mat4 expected = eye.world_to_camera_matrix() * reflection;
        for (int r = 0; r < 4; ++r) {
            expect_near(mirrored.world_to_camera.row(r), expected.row(r), kTol);
        }
        EXPECT_EQ(seen.camera.get(), &eye);
        EXPECT_EQ(seen.target, nullptr);
        EXPECT_FALSE(seen.culling_inverted);
        EXPECT_FALSE(render().invert_culling());
    }

    // The switch stops the mirrored pass but releases nothing, unlike set_enabled(false), so
    // switching on again can draw into the resources that are still there.
    mirror.enableMirrorReflection = false;
    frame();
    frame();
    EXPECT_EQ(pass_of(reflection_camera(mirror)), nullptr);
    ASSERT_NE(reflection_camera(mirror), nullptr) << "switching off keeps the camera";
    EXPECT_TRUE(MirrorReflection::m_ReflectionTexture) << "and the texture";

    mirror.enableMirrorReflection = true;
    frame();
    const platform::RenderPass* back = pass_of(reflection_camera(mirror));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->target, MirrorReflection::m_ReflectionTexture);
}

TEST_F(MirrorReflectionTest, TwoSurfacesShareOneTextureThatAnyDisabledOneDestroys) {
    viewer(kViewerPosition);
    MirrorReflection& lake = water("Lake", kWaterPosition);
    MirrorReflection& river = water("River", {5.0f, 0.0f, 0.0f});
    // water() gives its surfaces one shared material. A separate one for the river shows that both
    // surfaces bind the texture to their own material.
    auto river_material = std::make_shared<platform::Material>(render().shader("Water"));
    river.oceanMaterial = river_material;
    frame();

    // Holding the old texture keeps its address from being reused, so the later comparison with
    // the second texture is meaningful.
    const std::shared_ptr<platform::RenderTexture> first = MirrorReflection::m_ReflectionTexture;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "__MirrorReflection" + std::to_string(lake.slot()));
    ASSERT_NE(reflection_camera(lake), nullptr);
    ASSERT_NE(reflection_camera(river), nullptr);
    EXPECT_NE(reflection_camera(lake), reflection_camera(river));
    EXPECT_EQ(material->find_texture("_ReflectionTex"), first);
    EXPECT_EQ(river_material->find_texture("_ReflectionTex"), first);
    EXPECT_EQ(pass_of(reflection_camera(lake))->target, first);
    EXPECT_EQ(pass_of(reflection_camera(river))->target, first);

    // A handle taken before disabling can report that the object is gone, whereas the raw camera
    // pointer could not be used for that afterwards.
    const platform::Handle<platform::SceneObject> river_camera(&reflection_camera(river)->object());
    // The river releases the shared texture even though the lake still draws with it. The lake's
    // next frame has to create a new one and rebind both its material and its camera.
    river.set_enabled(false);
    EXPECT_TRUE(first->released());
    EXPECT_FALSE(MirrorReflection::m_ReflectionTexture);
    EXPECT_FALSE(river_camera) << "its camera object goes at once";

    frame();
    const std::shared_ptr<platform::RenderTexture> second = MirrorReflection::m_ReflectionTexture;
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(material->find_texture("_ReflectionTex"), second);
    EXPECT_EQ(pass_of(reflection_camera(lake))->target, second);

    // Coming back, the river needs a new camera but takes over the texture that the lake has
    // already created.
    river.set_enabled(true);
    frame();
    ASSERT_NE(reflection_camera(river), nullptr);
    EXPECT_EQ(MirrorReflection::m_ReflectionTexture, second);
    EXPECT_EQ(river_material->find_texture("_ReflectionTex"), second);
    EXPECT_EQ(pass_of(reflection_camera(river))->target, second);
}

TEST_F(MirrorReflectionTest, DestroyingTheSceneLeavesNoTextureBehind) {
    {
        // A second engine in its own scope, so that its teardown happens at the closing brace. The
        // static texture could otherwise outlive the renderer it was made with.
        platform::Engine other(platform::EngineConfig{2, {}});
        platform::install_services(other);
        platform::install_render(other);
        platform::SceneObject& eye = other.create_object("Eye");
        eye.set_tag("MainCamera");
        eye.add_component<platform::Camera>();
        // This object has no MeshRenderer to take a material from, so the material is set
        // directly. It belongs to the fixture and outlives the inner engine.
        other.create_object("Water").add_component<MirrorReflection>().oceanMaterial = material;
        other.run_frame(water_test::kFrame);
        ASSERT_TRUE(MirrorReflection::m_ReflectionTexture);
    }
    EXPECT_FALSE(MirrorReflection::m_ReflectionTexture);
}

// sky_material matters only when skybox_component is true; mirrored_sky_on is the expected enabled
// state of the skybox on the reflection camera.
struct SkyCase {
    const char* name;
    bool skybox_component;
    bool sky_material;
    bool mirrored_sky_on;
};

class MirrorSky : public MirrorReflectionTest, public ::testing::WithParamInterface<SkyCase> {};

// The reflection camera carries a skybox component in each of the cases. What follows the viewer
// is whether it is enabled, and that takes a component that also has a material.
TEST_P(MirrorSky, FollowsTheViewersSkybox) {
    platform::Camera& eye = viewer(kViewerPosition);
    eye.clear_flags = platform::ClearFlags::kSkybox;
    auto sky = std::make_shared<platform::Material>(render().shader("Skybox"));
    if (GetParam().skybox_component) {
        eye.object().add_component<platform::Skybox>().material =
            GetParam().sky_material ? sky : nullptr;
    }
    MirrorReflection& mirror = water("Water", kWaterPosition);
    frame();
    // The first frame creates the reflection camera; the second goes through the copying with a
    // camera that already exists.
    frame();
    const auto* mirrored = reflection_camera(mirror)->object().get_component<platform::Skybox>();
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(mirrored->enabled(), GetParam().mirrored_sky_on);
    if (GetParam().mirrored_sky_on) {
        EXPECT_EQ(mirrored->material, sky);
        EXPECT_EQ(pass_of(reflection_camera(mirror))->sky, sky);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MirrorSky,
                         ::testing::Values(SkyCase{"no_skybox", false, false, false},
                                           SkyCase{"skybox_without_material", true, false, false},
                                           SkyCase{"skybox_with_material", true, true, true}),
                         test_support::CaseName{});

// The size 7 and aspect 1.5 are set here, the latter in place of the 1 that viewer() chose. The
// clip distances 1 and 3 and the 90 degrees come from viewer() itself.
TEST_F(MirrorReflectionTest, CopiesTheViewersModes) {
    platform::Camera& eye = viewer(kViewerPosition);
    eye.clear_flags = platform::ClearFlags::kSolidColor;
    eye.background_color = {0.1f, 0.2f, 0.3f, 1.0f};
    eye.orthographic_size = 7.0f;
    eye.set_aspect(1.5f);
    MirrorReflection& mirror = water("Water", kWaterPosition);
    frame();
    const platform::Camera& refl = *reflection_camera(mirror);
    EXPECT_EQ(refl.clear_flags, platform::ClearFlags::kSolidColor);
    EXPECT_EQ(refl.background_color, eye.background_color);
    EXPECT_EQ(refl.near_clip, 1.0f);
    EXPECT_EQ(refl.far_clip, 3.0f);
    EXPECT_EQ(refl.field_of_view, 90.0f);
    EXPECT_EQ(refl.aspect(), 1.5f);
    EXPECT_EQ(refl.orthographic_size, 7.0f);
}

// Alpha and level of detail do not depend on a camera, so 0.5 still gives 250. The camera, texture
// and sampling matrix need a viewer, and without one they are not created or bound.
TEST_F(MirrorReflectionTest, WithoutAViewingCameraOnlyAlphaAndLevelOfDetailAreSet) {
    MirrorReflection& mirror = water("Water", kWaterPosition);
    mirror.alpha = 0.5f;
    frame();
    EXPECT_EQ(material->find_float("_Alpha"), 0.5f);
    EXPECT_EQ(lod(), 250);
    EXPECT_EQ(reflection_camera(mirror), nullptr);
    EXPECT_FALSE(MirrorReflection::m_ReflectionTexture);
    EXPECT_FALSE(material->has_property("_ReflectionTex"));
    EXPECT_FALSE(material->has_property("_ProjMatrix"));
}

// Both cameras start with the MainCamera tag, so the chosen one is retagged to leave "Main" as the
// sole match. A mirrored depth of 2 is 3 - 1 and points to the chosen camera; following "Main"
// would give -1.
TEST_F(MirrorReflectionTest, TheConfiguredCameraWinsOverTheMainCamera) {
    viewer(kViewerPosition, "Main");
    platform::Camera& chosen = viewer({0.0f, 4.0f, 0.0f}, "Chosen");
    chosen.object().set_tag("Untagged");
    chosen.depth = 3.0f;
    MirrorReflection& mirror = water("Water", kWaterPosition);
    mirror.cam = platform::Handle<platform::Camera>(&chosen);
    frame();
    EXPECT_EQ(reflection_camera(mirror)->depth, 2.0f);
}

TEST_F(MirrorReflectionTest, AWaterWithoutMaterialIsReported) {
    // With a viewer present, the missing reflection camera can be put down to the missing
    // material.
    viewer(kViewerPosition);
    MirrorReflection& mirror = engine.create_object("Bare").add_component<MirrorReflection>();
    frame();
    EXPECT_TRUE(log.contains(
        "MirrorReflection on Bare: no water material (set oceanMaterial or add a MeshRenderer)"));
    EXPECT_EQ(reflection_camera(mirror), nullptr);
}

}  // namespace
