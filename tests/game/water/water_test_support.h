#pragma once

// A small water scene built in code: a viewing camera tagged "MainCamera" with a 90 degree
// field of view, aspect 1 and clip distances 1 and 3 (so its projection has round numbers),
// water surfaces drawn with one shared "Water" material, and fixed frames of 1/60 s.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/water/MirrorReflection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/gui/gui_system.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/services/services.h"

namespace water_test {

constexpr float kFrame = 1.0f / 60.0f;

// Rows of a matrix as written on paper.
using Rows = float[4][4];

inline void expect_matrix(const platform::Mat4& actual, const Rows& expected, float tolerance,
                          const std::string& what) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual(r, c), expected[r][c], tolerance)
                << what << " (" << r << ", " << c << ")";
        }
    }
}

inline void expect_near(platform::Vec4 actual, platform::Vec4 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

class WaterScene : public ::testing::Test {
protected:
    WaterScene() : engine(platform::EngineConfig{1, std::filesystem::path(ARMY_TEST_DATA_DIR)}) {
        platform::install_services(engine);
        platform::install_render(engine);
        platform::install_gui(engine);
        material = std::make_shared<platform::Material>(render().shader("Water"), "water");
    }

    platform::RenderSystem& render() { return platform::RenderSystem::of(engine); }

    platform::Camera& viewer(platform::Vec3 position, const std::string& name = "Viewer") {
        platform::SceneObject& o = engine.create_object(name);
        o.set_tag("MainCamera");
        o.transform().set_position(position);
        auto& camera = o.add_component<platform::Camera>();
        camera.field_of_view = 90.0f;
        camera.near_clip = 1.0f;
        camera.far_clip = 3.0f;
        camera.set_aspect(1.0f);
        return camera;
    }

    // A plane drawn with `material`; MirrorReflection finds the material on its renderer.
    MirrorReflection& water(const std::string& name, platform::Vec3 position,
                            platform::Quat rotation = {},
                            platform::Vec3 scale = platform::Vec3::one()) {
        platform::SceneObject& o = engine.create_object(name);
        o.set_layer(4);
        o.transform().set_position(position);
        o.transform().set_rotation(rotation);
        o.transform().set_local_scale(scale);
        auto& renderer = o.add_component<platform::MeshRenderer>();
        renderer.mesh = platform::PrimitiveMesh::kPlane;
        renderer.set_shared_material(material);
        return o.add_component<MirrorReflection>();
    }

    void frame() { engine.run_frame(kFrame); }

    int lod() const { return material->shader()->maximum_lod(); }

    platform::Engine engine;
    platform::LogRecorder log{engine.log()};
    std::shared_ptr<platform::Material> material;
};

}  // namespace water_test
