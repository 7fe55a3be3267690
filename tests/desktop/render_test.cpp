// The renderer seen through pixels of offscreen frames.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "desktop_fixture.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"
#include "platform/render/scene_render_settings.h"
#include "platform/render/skybox.h"

namespace platform {
namespace {

// Each test builds a small scene in the fixture's engine, draws it with frame() and then reads
// back pixels or the number of draw calls. Further changes to the scene need another frame()
// before they can be seen, so several tests alternate between changing one thing and drawing. The
// helpers make cubes with an Unlit material, whose colour can be compared with the pixel directly,
// without a light in the scene. Tests of lighting, water and meshes put their own material or mesh
// in place of these.
class RenderTest : public DesktopTest {
protected:
    // Makes a new material at every call, so recolouring or texturing one cube leaves the others
    // as they are. Tests that want renderers to share a material have to pass the same pointer
    // around.
    std::shared_ptr<Material> unlit(Color color) {
        auto material = std::make_shared<Material>(RenderSystem::of(engine()).shader("Unlit"));
        material->set_color("_Color", color);
        return material;
    }
    // Leaves exactly one material in the list, so tests can replace or change slot 0 afterwards.
    // The renderer is returned rather than the object, which is still reached through object() or
    // transform().
    MeshRenderer& cube_at(Vec3 position, Color color) {
        SceneObject& cube = create_primitive(engine(), PrimitiveMesh::kCube);
        cube.transform().set_position(position);
        auto& renderer = cube.require_component<MeshRenderer>();
        renderer.materials = {unlit(color)};
        return renderer;
    }
};

TEST_F(RenderTest, ARedCubeInFrontIsRedAtTheCentreAndTheClearColourAtACorner) {
    camera({0, 0, 1, 1});
    // The camera keeps its starting pose and looks along +z, so a cube at z = 3 covers the centre
    // but stays clear of the pixel at (2, 2), where the blue clear colour remains.
    cube_at({0, 0, 3}, {1, 0, 0, 1});
    frame();
    EXPECT_TRUE(reddish(pixel(kWidth / 2, kHeight / 2))) << pixel(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(near_color(pixel(2, 2), {0, 0, 1, 1})) << pixel(2, 2);
}

TEST_F(RenderTest, ALitCubeFacingTheLightIsBrighterThanOneLitFromBehind) {
    camera({0, 0, 0, 1});
    SceneObject& cube = create_primitive(engine(), PrimitiveMesh::kCube);
    cube.transform().set_position({0, 0, 3});
    auto material = std::make_shared<Material>(RenderSystem::of(engine()).shader("Standard"));
    material->set_color("_Color", {1, 0, 0, 1});
    cube.require_component<MeshRenderer>().materials = {material};
    SceneObject& sun = engine().create_object("Sun");
    sun.add_component<Light>();
    // Shining along +z, from behind the camera onto the face it sees.
    frame();
    const float facing = pixel(kWidth / 2, kHeight / 2).r;
    // Half a turn about y makes the light shine along -z, onto the cube's far side; the face the
    // camera sees is then left without direct light.
    sun.transform().set_euler_angles({0, 180, 0});
    frame();
    const float behind = pixel(kWidth / 2, kHeight / 2).r;
    EXPECT_GT(facing, behind + 0.2f);
}

// However bright the light, a lit surface keeps its colour and never reaches white; in an
// ordinary light the tone curve leaves it as lit.
TEST_F(RenderTest, AVeryBrightLightDoesNotBurnTheColourToWhite) {
    camera({0, 0, 0, 1});
    SceneObject& cube = create_primitive(engine(), PrimitiveMesh::kCube);
    cube.transform().set_position({0, 0, 3});
    auto material = std::make_shared<Material>(RenderSystem::of(engine()).shader("Standard"));
    const Color albedo{0.5f, 0.7f, 0.3f, 1.0f};
    material->set_color("_Color", albedo);
    cube.require_component<MeshRenderer>().materials = {material};
    // Shining along +z, onto the face the camera sees, with no ambient light.
    Light& sun = engine().create_object("Sun").add_component<Light>();
    // Ambient light would add to the sun's and shift the colour, so it is set to flat black before
    // the pixel is compared with the albedo.
    SceneObject& settings_object = engine().create_object("RenderSettings");
    auto& settings = settings_object.add_component<SceneRenderSettings>();
    settings.ambient_mode = AmbientMode::kFlat;
    settings.ambient_light = {0, 0, 0, 1};
    // Called after the fields are set, so that it works with the new values and not with the
    // component's defaults.
    settings.on_create();

    // A light of intensity 1 falling straight on the face should give back the albedo itself,
    // (0.5, 0.7, 0.3), within 0.03 a channel.
    sun.intensity = 1.0f;
    frame();
    EXPECT_TRUE(near_color(pixel(kWidth / 2, kHeight / 2), albedo, 0.03f))
        << pixel(kWidth / 2, kHeight / 2);

    float previous_green = 0.0f;
    // The ratios catch a tone curve that limits each channel by itself. At intensity 6 the
    // channels would be 3.0, 4.2 and 1.8, and clipping them would give white with ratios of 1,
    // where the albedo has r/g of about 0.71 and b/g of about 0.43.
    for (const float intensity : {2.0f, 6.0f, 50.0f}) {
        sun.intensity = intensity;
        frame();
        const Color seen = pixel(kWidth / 2, kHeight / 2);
        EXPECT_GT(seen.g, previous_green) << "brighter at " << intensity;
        EXPECT_LT(seen.g, 0.99f) << "burnt white at " << intensity;
        EXPECT_NEAR(seen.r / seen.g, albedo.r / albedo.g, 0.03f) << seen << " at " << intensity;
        EXPECT_NEAR(seen.b / seen.g, albedo.b / albedo.g, 0.03f) << seen << " at " << intensity;
        // Each intensity has to come out greener than the one before it, so a curve that goes flat
        // between 6 and 50 fails too.
        previous_green = seen.g;
    }
}

TEST_F(RenderTest, TheScenesFogHidesWhatIsPastItsEndAndLeavesWhatIsBeforeItsStart) {
    camera({0, 0, 1, 1});
    cube_at({0, 0, 3}, {1, 0, 0, 1});
    SceneObject& settings_object = engine().create_object("RenderSettings");
    auto& settings = settings_object.add_component<SceneRenderSettings>();
    settings.fog = true;
    settings.fog_color = {0.5f, 0.5f, 0.5f, 1.0f};
    // The cube's near face is 2.5 m from the camera. Fog that ends at 1.5 m covers it completely,
    // and fog that starts at 10 m does not touch it, so neither case depends on how the fog
    // thickens in between.
    const struct {
        float start;
        float end;
        Color seen;
    } cases[] = {{0.5f, 1.5f, {0.5f, 0.5f, 0.5f, 1.0f}}, {10.0f, 20.0f, {1, 0, 0, 1}}};
    for (const auto& c : cases) {
        settings.fog_start = c.start;
        settings.fog_end = c.end;
        // The settings component already exists, so on_create is run again for each case to put
        // the changed distances into effect.
        settings.on_create();
        frame();
        EXPECT_TRUE(near_color(pixel(kWidth / 2, kHeight / 2), c.seen, 0.05f))
            << pixel(kWidth / 2, kHeight / 2) << " fog from " << c.start << " to " << c.end;
    }
}

TEST_F(RenderTest, RenderersOutsideTheViewAreLeftOutAndAFarSphereStillShows) {
    camera({0, 0, 1, 1});
    // Three materials, so that no two of these share an instanced draw.
    MeshRenderer& near = cube_at({0, 0, 3}, {1, 0, 0, 1});
    // One cube lies behind the camera and the next far out to its right. If either were drawn, its
    // own material would cost a draw call of its own and the count would be above one.
    cube_at({0, 0, -3}, {0, 1, 0, 1});
    cube_at({60, 0, 3}, {1, 1, 0, 1});
    frame();
    EXPECT_EQ(presenter().stats().draw_calls, 1u) << "behind the camera and far to its side";
    // The near cube is red and covers the centre as well; unless it is hidden, the check below
    // would pass without the sphere.
    near.object().set_active(false);

    // At 400 m a sphere 20 m across is a few pixels: drawn at its coarsest, still there.
    MeshRenderer& far = cube_at({0, 0, 400}, {1, 0, 0, 1});
    // Only the mesh is exchanged, so the sphere keeps the red material that cube_at gave it.
    far.mesh = PrimitiveMesh::kSphere;
    far.object().transform().set_local_scale({20, 20, 20});
    frame();
    EXPECT_TRUE(reddish(pixel(kWidth / 2, kHeight / 2))) << pixel(kWidth / 2, kHeight / 2);
}

TEST_F(RenderTest, RenderersTooSmallToSeeAreLeftOutAndSoonerInARenderTexture) {
    // 10 m ahead a cube 0.2 m across is some 3.6 pixels across on the 120 pixels high screen
    // and under 2 in a 64 pixels high texture; one 0.005 m across is a tenth of a pixel.
    Camera& screen = camera();
    MeshRenderer& small = cube_at({0, 0, 10}, {1, 0, 0, 1});
    small.object().transform().set_local_scale({0.2f, 0.2f, 0.2f});
    frame();
    EXPECT_EQ(presenter().stats().draw_calls, 1u) << "a few pixels on screen";
    // A fortieth of the size before, so about 3.6 / 40 = 0.09 pixels.
    small.object().transform().set_local_scale({0.005f, 0.005f, 0.005f});
    frame();
    EXPECT_EQ(presenter().stats().draw_calls, 0u) << "a tenth of a pixel on screen";

    // Back to the size that was drawn on the screen, so the smaller target alone explains why the
    // cube is now left out: 3.6 * 64 / 120 is about 1.9 pixels.
    small.object().transform().set_local_scale({0.2f, 0.2f, 0.2f});
    // This is the scene's only camera, so from here on the draw calls counted are those of the
    // texture.
    screen.set_target_texture(std::make_shared<RenderTexture>("view", 64, 64, 24));
    frame();
    EXPECT_EQ(presenter().stats().draw_calls, 0u) << "under two pixels in the texture";
    // Five times as large, so about 9.6 pixels in the same texture: the texture as such does not
    // keep the cube from being drawn.
    small.object().transform().set_local_scale({1.0f, 1.0f, 1.0f});
    frame();
    EXPECT_EQ(presenter().stats().draw_calls, 1u) << "ten pixels in the texture";
}

TEST_F(RenderTest, SpheresOfOneMaterialShareADrawOnlyAtTheSameDetail) {
    camera();
    auto material = unlit({1, 0, 0, 1});
    const auto sphere_at = [&](Vec3 position) -> MeshRenderer& {
        MeshRenderer& renderer = cube_at(position, {1, 0, 0, 1});
        renderer.mesh = PrimitiveMesh::kSphere;
        // Replaces the material that cube_at has just made. With a material each, the spheres
        // could not share a draw and the first count would be two.
        renderer.materials = {material};
        return renderer;
    };
    // A metre across: some 35 pixels at 3 m, 2 pixels at 50 m.
    sphere_at({0, 0, 3});
    MeshRenderer& other = sphere_at({0.5f, 0, 3.2f});
    frame();
    EXPECT_EQ(presenter().stats().draw_calls, 1u) << "side by side";
    // The far sphere stands right behind the near one and is hidden by it, yet it still counts as
    // a draw. Much farther away it could fall below the size at which renderers are left out, and
    // the count would drop to one.
    other.object().transform().set_position({0, 0, 50});
    frame();
    EXPECT_EQ(presenter().stats().draw_calls, 2u) << "one near, one far";
}

TEST_F(RenderTest, AMaterialSlotChangeShows) {
    camera();
    MeshRenderer& renderer = cube_at({0, 0, 3}, {1, 0, 0, 1});
    frame();
    ASSERT_TRUE(reddish(pixel(kWidth / 2, kHeight / 2)));
    // The slot is overwritten in the list itself, with no call that tells the renderer about it.
    // The frame drawn before makes sure that anything kept from the red material has to give way
    // to the green one.
    renderer.materials[0] = unlit({0, 1, 0, 1});
    frame();
    EXPECT_TRUE(near_color(pixel(kWidth / 2, kHeight / 2), {0, 1, 0, 1}))
        << pixel(kWidth / 2, kHeight / 2);
}

TEST_F(RenderTest, TheSkyboxFillsTheBackground) {
    Camera& cam = camera();
    cam.clear_flags = ClearFlags::kSkybox;
    auto sky = unlit({0.9f, 0.5f, 0.1f, 1});
    RenderSystem::of(engine()).settings().sky_material = sky;
    frame();
    // Two opposite corners and a point near an edge, since a sky that misses part of the view
    // would show there first.
    for (const auto& [x, y] : {std::pair{1, 1}, {kWidth - 2, kHeight - 2}, {kWidth / 2, 5}}) {
        EXPECT_TRUE(near_color(pixel(x, y), {0.9f, 0.5f, 0.1f, 1}))
            << x << "," << y << " " << pixel(x, y);
    }
}

TEST_F(RenderTest, ARenderTextureReceivesItsCamera) {
    // The texture's camera sees a green cube; the screen's camera shows the texture on a
    // cube of its own.
    auto texture = std::make_shared<RenderTexture>("mirror", 64, 64, 24);
    Camera& into_texture = camera({0, 0, 0, 1});
    into_texture.set_target_texture(texture);
    // The lower depth makes this camera draw before the screen's, so the texture already holds the
    // green cube when the screen's camera samples it in the same frame.
    into_texture.depth = -1;
    cube_at({0, 0, 3}, {0, 1, 0, 1});

    Camera& screen = camera({0, 0, 1, 1});
    // The two sets stand 100 m apart so that neither camera sees the other's cube.
    screen.transform().set_position({100, 0, 0});
    MeshRenderer& shown = cube_at({100, 0, 2}, {1, 1, 1, 1});
    // The cube's own colour is white, so the texture's green comes through unchanged.
    shown.materials[0]->set_texture("_MainTex", texture);
    frame();
    EXPECT_TRUE(near_color(pixel(kWidth / 2, kHeight / 2), {0, 1, 0, 1}, 0.1f))
        << pixel(kWidth / 2, kHeight / 2);
}

TEST_F(RenderTest, ARenderTextureSampledBeforeItsFirstRenderReadsClearAndLeavesTheFrameAlone) {
    Camera& cam = camera();
    cam.clear_flags = ClearFlags::kSkybox;
    RenderSystem::of(engine()).settings().sky_material = unlit({0.9f, 0.5f, 0.1f, 1});
    MeshRenderer& shown = cube_at({0, 0, 3}, {1, 1, 1, 1});
    // No camera has this texture as its target, so nothing has been drawn into it when the cube
    // samples it. The sample should read black, not stale memory or the sky.
    shown.materials[0]->set_texture("_MainTex",
                                    std::make_shared<RenderTexture>("never drawn", 64, 64, 16));
    frame();
    EXPECT_TRUE(near_color(pixel(kWidth / 2, kHeight / 2), {0, 0, 0, 1}))
        << pixel(kWidth / 2, kHeight / 2);
    // The sky, drawn after the cube, still goes to the screen.
    EXPECT_TRUE(near_color(pixel(1, 1), {0.9f, 0.5f, 0.1f, 1})) << pixel(1, 1);
}

TEST_F(RenderTest, WaterShowsItsReflectionAtThePixelsOwnPlaceWhileItsShaderAllowsIt) {
    // The reflection: red on its left half, green on its right.
    auto reflection = std::make_shared<RenderTexture>("reflection", 64, 64, 16);
    const auto reflection_camera = [&](float left, Color color) -> Camera& {
        Camera& into = camera(color);
        // Each camera clears only its own half of the shared texture, so the two clear colours
        // make the picture and no objects are needed.
        into.viewport_rect = {left, 0.0f, 0.5f, 1.0f};
        into.set_target_texture(reflection);
        into.depth = -1;
        // As the reflection camera leaves out the water's layer.
        into.culling_mask = 0;
        return into;
    };
    Camera& first = reflection_camera(0.0f, {1, 0, 0, 1});
    Camera& second = reflection_camera(0.5f, {0, 1, 0, 1});
    camera({0, 0, 0, 1});
    MeshRenderer& water = cube_at({0, 0, 2}, {0, 0, 1, 1});
    // Wide enough to fill the whole view, so that the pixels read at a quarter and at three
    // quarters of the width both lie on the water.
    water.transform().set_local_scale({10, 10, 1});
    auto shader = RenderSystem::of(engine()).shader("Water");
    auto material = std::make_shared<Material>(shader);
    material->set_color("_BaseColor", {0, 0, 1, 1});
    material->set_texture("_ReflectionTex", reflection);
    material->set_float("_ReflectionIntensity", 1.0f);
    water.materials = {material};

    // With a limit of 200 the shader shows the reflection; the limit of 100 further down turns it
    // off. At full intensity the pixel should be the reflection alone. A quarter across the screen
    // lies in the texture's red half and three quarters across in its green half, which ties the
    // sample to the pixel's place on the screen.
    shader->set_maximum_lod(200);
    frame();
    EXPECT_TRUE(near_color(pixel(kWidth / 4, kHeight / 2), {1, 0, 0, 1}, 0.05f))
        << pixel(kWidth / 4, kHeight / 2);
    EXPECT_TRUE(near_color(pixel(3 * kWidth / 4, kHeight / 2), {0, 1, 0, 1}, 0.05f))
        << pixel(3 * kWidth / 4, kHeight / 2);

    // At half intensity the green falls to about 0.5 and some of the blue base colour is mixed in.
    material->set_float("_ReflectionIntensity", 0.5f);
    frame();
    const Color half = pixel(3 * kWidth / 4, kHeight / 2);
    EXPECT_NEAR(half.g, 0.5f, 0.05f) << half;
    EXPECT_GT(half.b, 0.05f) << "the water's own colour shows through" << half;

    // Reflection off, or its camera stopped: the water's own colour alone.
    for (Camera* into : {&first, &second}) {
        // The texture stays set on the material, so the water itself has to stop using it once the
        // cameras that fill it are off.
        into->set_enabled(false);
    }
    frame();
    EXPECT_LT(pixel(3 * kWidth / 4, kHeight / 2).g, 0.05f) << pixel(3 * kWidth / 4, kHeight / 2);
    for (Camera* into : {&first, &second}) {
        // The cameras are switched on again so that the shader's limit is the only thing left that
        // can hide the reflection.
        into->set_enabled(true);
    }
    shader->set_maximum_lod(100);
    frame();
    const Color off = pixel(3 * kWidth / 4, kHeight / 2);
    EXPECT_LT(off.g, 0.05f) << off;
    EXPECT_LT(off.r, 0.05f) << off;
    // The limit belongs to the shader and not to this test's material, so it is lifted again at
    // the end.
    shader->set_maximum_lod(Shader::kNoLodLimit);
}

TEST_F(RenderTest, InvertedCullingDrawsAMirroredPlane) {
    // A plane seen from above; mirrored in x its winding turns, and only inverted culling keeps
    // its face.
    Camera& cam = camera({0, 0, 1, 1});
    cam.transform().set_position({0, 5, 0});
    // Pitched straight down from 5 m up, so the camera sees the plane's upper face.
    cam.transform().set_euler_angles({90, 0, 0});
    SceneObject& plane = create_primitive(engine(), PrimitiveMesh::kPlane);
    plane.require_component<MeshRenderer>().materials = {unlit({1, 0, 0, 1})};
    frame();
    ASSERT_TRUE(reddish(pixel(kWidth / 2, kHeight / 2))) << pixel(kWidth / 2, kHeight / 2);

    // The scaling stands on the left and so applies after the world-to-camera step: it flips x in
    // the camera's own space. One flipped axis reverses the order in which a triangle's corners
    // appear, and the upper face is then culled as a back face.
    cam.set_world_to_camera_matrix(Mat4::scaling({-1, 1, 1}) * cam.world_to_camera_matrix());
    frame();
    EXPECT_TRUE(near_color(pixel(kWidth / 2, kHeight / 2), {0, 0, 1, 1}))
        << "a mirrored view without inverted culling sees the plane's back"
        << pixel(kWidth / 2, kHeight / 2);

    RenderSystem::of(engine()).set_invert_culling(true);
    frame();
    EXPECT_TRUE(reddish(pixel(kWidth / 2, kHeight / 2))) << pixel(kWidth / 2, kHeight / 2);
}

TEST_F(RenderTest, AViewportDrawsOnlyItsPartOfTheScreen) {
    Camera& cam = camera({1, 1, 0, 1});
    // The right half of the screen at full height. The camera's yellow clear has to stop at the
    // middle, which the pixel near the left edge checks.
    cam.viewport_rect = {0.5f, 0.0f, 0.5f, 1.0f};
    frame();
    EXPECT_TRUE(near_color(pixel(kWidth - 5, kHeight / 2), {1, 1, 0, 1}));
    EXPECT_FALSE(near_color(pixel(5, kHeight / 2), {1, 1, 0, 1})) << pixel(5, kHeight / 2);
}

TEST_F(RenderTest, AMeshFromContentDrawsItsVertexColoursAndASlotPerSubMesh) {
    camera({0, 0, 0, 1});
    // Two squares facing the camera: the left one red by its vertices under a white material,
    // the right one white by its vertices under a green material in slot 1.
    auto mesh = std::make_shared<Mesh>();
    const auto square = [&](float x0, float x1, Color c) {
        // The squares share one vertex list, so indices start at the number of vertices already
        // there: 0 for the first square and 4 for the second, whose triangles become 4, 5, 6 and
        // 4, 6, 7.
        const auto first = static_cast<std::uint32_t>(mesh->positions.size());
        for (const Vec3 p :
             {Vec3{x0, 0.5f, 0}, Vec3{x1, 0.5f, 0}, Vec3{x1, -0.5f, 0}, Vec3{x0, -0.5f, 0}}) {
            mesh->positions.push_back(p);
            mesh->colors.push_back(c);
        }
        // Clockwise as the camera sees them: top left, top right, bottom right, bottom left.
        return MeshSubMesh{"square", {first, first + 1, first + 2, first, first + 2, first + 3}};
    };
    mesh->sub_meshes.push_back(square(-1.0f, -0.2f, {1, 0, 0, 1}));
    mesh->sub_meshes.push_back(square(0.2f, 1.0f, {1, 1, 1, 1}));
    // Comes after both squares are in, since it has to see the complete vertex and index lists; a
    // mesh it turns down ends the test here.
    ASSERT_TRUE(mesh->finish("squares").ok());
    SceneObject& object = create_primitive(engine(), PrimitiveMesh::kCube);
    object.transform().set_position({0, 0, 2});
    auto& renderer = object.require_component<MeshRenderer>();
    // The object starts as a primitive cube; the mesh asset takes the place of that shape.
    renderer.mesh_asset = mesh;
    // The materials follow the order of the sub-meshes, and each is multiplied by the vertex
    // colours: red times white stays red on the left, and white times green gives green on the
    // right.
    renderer.materials = {unlit({1, 1, 1, 1}), unlit({0, 1, 0, 1})};
    frame();
    const Color left = pixel(kWidth / 2 - kWidth / 5, kHeight / 2);
    const Color right = pixel(kWidth / 2 + kWidth / 5, kHeight / 2);
    EXPECT_TRUE(reddish(left)) << left;
    EXPECT_TRUE(near_color(right, {0, 1, 0, 1})) << right;
    EXPECT_TRUE(near_color(pixel(kWidth / 2, kHeight / 2), {0, 0, 0, 1})) << "the gap between";
}

TEST_F(RenderTest, AHeightFieldShowsNoGapWhereItsChunksMeetAtDifferentLevels) {
    // Bumpy ground filling the view, near chunks fine and far ones coarse; the background
    // shows only through a gap.
    constexpr int kSide = 129;
    std::string heights;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            // The two waves add at most 0.3 and 0.2 to the middle height of 0.5, so heights stay
            // between 0 and 1.
            const double h =
                0.5 + 0.3 * std::sin(c * 0.45) * std::cos(r * 0.37) + 0.2 * std::sin((c - r) * 0.9);
            // A comma goes before every height but the first, since a JSON list allows none at its
            // start or end. The list holds kSide * kSide = 16641 numbers, matching the 129 columns
            // and rows written out in the text below; change them together.
            heights += (r + c > 0 ? "," : "") + std::to_string(h);
        }
    }
    auto field = Mesh::parse(R"({"height_field": {"columns": 129, "rows": 129,
        "size": [256, 12, 256], "heights": [)" +
                                 heights + "]}}",
                             "bumps");
    ASSERT_TRUE(field.ok()) << field.error();
    // Magenta is far from the ground's green, so a background pixel cannot be mistaken for ground.
    Camera& cam = camera({1, 0, 1, 1});
    cam.transform().set_position({0, 40, -125});
    // Looking steeply down keeps the horizon out of the picture; background above it would be
    // counted as gaps.
    cam.transform().set_euler_angles({50, 0, 0});
    SceneObject& ground = create_primitive(engine(), PrimitiveMesh::kCube);
    auto& renderer = ground.require_component<MeshRenderer>();
    renderer.mesh_asset = std::make_shared<Mesh>(std::move(field.value()));
    renderer.materials = {unlit({0.2f, 0.6f, 0.2f, 1})};
    frame();
    int gaps = 0;
    // Every pixel is looked at, because a crack between chunks may be only a pixel wide and could
    // lie anywhere along their edges.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            gaps += near_color(pixel(x, y), {1, 0, 1, 1}) ? 1 : 0;
        }
    }
    EXPECT_EQ(gaps, 0);
}

}  // namespace
}  // namespace platform
