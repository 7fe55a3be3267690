#pragma once

// The renderer's GLSL programs: the lit shader in its three forms and the sky in its two, each
// with the locations of the uniforms the renderer sets. Needs a current GL context.

#include <cstdint>

namespace platform {

// Which form of the lit shader a material is drawn with: untextured, textured, or water with
// its reflection.
enum class LitLook : std::uint8_t { kPlain, kTextured, kReflective };

// A linked program and the locations of the uniforms the renderer sets.
struct LitProgram {
    static LitProgram link(LitLook look);
    unsigned id = 0;
    int view = -1;
    int projection = -1;
    int color = -1;
    int unlit = -1;
    int light_direction = -1;
    int light_color = -1;
    int ambient_sky = -1;
    int ambient_equator = -1;
    int ambient_ground = -1;
    int fog = -1;
    int fog_color = -1;
    int fog_range = -1;
    int texture = -1;
    int viewport = -1;
    int reflection = -1;
};
struct SkyProgram {
    static SkyProgram link(bool panorama);
    unsigned id = 0;
    int view_projection = -1;
    int sky = -1;
    int horizon = -1;
    int ground = -1;
    int texture = -1;
};

}  // namespace platform
