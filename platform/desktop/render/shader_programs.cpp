#include "platform/desktop/render/shader_programs.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/desktop/render/gl_program.h"

namespace platform {

namespace {

// The lit shader comes in three forms. Untextured (the most of the world), every colour, the
// fog's too, is worked out per vertex, and a pixel only takes it: on a software rasteriser a
// pixel is dearer than a vertex. TEXTURED samples the material's texture per pixel and fogs
// after it. REFLECTIVE (water) blends in the reflection camera's image: that camera mirrors this
// one's view about the water plane with the same projection, so a point of the water is at
// the same place in both pictures, and the image is read at the pixel's own place in the
// viewport. Faces seen from behind are culled, so a vertex is lit for its front face only.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec3 a_color;
// Per instance: the model matrix and the matrix of its normals (inverse transpose), made once
// per renderer on the CPU rather than per vertex.
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normal_matrix;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec4 u_color;
uniform int u_unlit;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_equator;
uniform vec3 u_ambient_ground;
uniform int u_fog;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
out vec4 v_color;
#ifdef TEXTURED
out vec2 v_uv;
#endif
#if defined(TEXTURED) || defined(REFLECTIVE)
out float v_fog;
#endif
vec3 light(vec3 n) {
    float up = n.y;
    vec3 ambient = up >= 0.0 ? mix(u_ambient_equator, u_ambient_sky, up)
                             : mix(u_ambient_equator, u_ambient_ground, -up);
    return ambient + u_light_color * max(dot(n, -u_light_direction), 0.0);
}
// The tone curve from lit colour to the screen's: the same up to the knee, then easing towards
// the ceiling without ever reaching it, so no light, however strong, burns a surface white. The
// brightest channel sets one scale for all three, which keeps the colour's hue.
const float kKnee = 0.75;
const float kCeiling = 0.96;
vec3 tone(vec3 c) {
    float brightest = max(c.r, max(c.g, c.b));
    if (brightest <= kKnee) {
        return c;
    }
    float over = (brightest - kKnee) / (kCeiling - kKnee);
    return c * ((kKnee + (kCeiling - kKnee) * over / (1.0 + over)) / brightest);
}
void main() {
    vec4 view = u_view * (a_model * vec4(a_position, 1.0));
    vec3 surface = u_color.rgb * a_color;
    v_color = vec4(u_unlit == 0 ? tone(surface * light(normalize(a_normal_matrix * a_normal)))
                                : surface,
                   u_color.a);
    float fog = 0.0;
    if (u_fog != 0) {
        fog = clamp((length(view.xyz) - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 1e-4),
                    0.0, 1.0);
    }
#ifdef TEXTURED
    v_uv = a_uv;
#endif
#if defined(TEXTURED) || defined(REFLECTIVE)
    v_fog = fog;
#else
    v_color.rgb = mix(v_color.rgb, u_fog_color, fog);
#endif
    gl_Position = u_projection * view;
}
)";

constexpr const char* kLitFragment = R"(
in vec4 v_color;
#if defined(TEXTURED) || defined(REFLECTIVE)
in float v_fog;
uniform sampler2D u_texture;
uniform vec3 u_fog_color;
#endif
#ifdef TEXTURED
in vec2 v_uv;
#endif
#ifdef REFLECTIVE
// The viewport's corner in pixels and one over its size.
uniform vec4 u_viewport;
uniform float u_reflection;
#endif
out vec4 o_color;
void main() {
#if defined(TEXTURED)
    vec4 c = v_color * texture(u_texture, v_uv);
    o_color = vec4(mix(c.rgb, u_fog_color, v_fog), c.a);
#elif defined(REFLECTIVE)
    vec3 mirrored = texture(u_texture, (gl_FragCoord.xy - u_viewport.xy) * u_viewport.zw).rgb;
    o_color = vec4(mix(mix(v_color.rgb, mirrored, u_reflection), u_fog_color, v_fog), v_color.a);
#else
    o_color = v_color;
#endif
}
)";

// The sky dome, centred on the eye and pushed to the far plane (z = w), coloured per vertex by
// the height of its direction; PANORAMA samples the sky's texture instead.
constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 a_direction;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_view_projection;
uniform vec4 u_sky;
uniform vec4 u_horizon;
uniform vec4 u_ground;
#ifdef PANORAMA
out vec2 v_uv;
#else
out vec4 v_color;
#endif
void main() {
#ifdef PANORAMA
    v_uv = a_uv;
#else
    float up = a_direction.y;
    v_color = up >= 0.0 ? mix(u_horizon, u_sky, sqrt(up)) : mix(u_horizon, u_ground, sqrt(-up));
#endif
    gl_Position = (u_view_projection * vec4(a_direction, 0.0)).xyww;
}
)";

constexpr const char* kSkyFragment = R"(
#ifdef PANORAMA
in vec2 v_uv;
uniform sampler2D u_texture;
#else
in vec4 v_color;
#endif
out vec4 o_color;
void main() {
#ifdef PANORAMA
    o_color = texture(u_texture, v_uv);
#else
    o_color = v_color;
#endif
}
)";

unsigned link_variant(const char* vertex, const char* fragment, const char* define,
                      const char* what) {
    std::string head = "#version 330 core\n";
    if (define != nullptr) {
        head += std::string("#define ") + define + "\n";
    }
    return link_gl_program((head + vertex).c_str(), (head + fragment).c_str(), what);
}

}  // namespace

LitProgram LitProgram::link(LitLook look) {
    LitProgram p;
    switch (look) {
        case LitLook::kPlain:
            p.id = link_variant(kLitVertex, kLitFragment, nullptr, "the lit shader");
            break;
        case LitLook::kTextured:
            p.id = link_variant(kLitVertex, kLitFragment, "TEXTURED", "the textured lit shader");
            break;
        case LitLook::kReflective:
            p.id = link_variant(kLitVertex, kLitFragment, "REFLECTIVE", "the water shader");
            break;
    }
    const auto at = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
    p.view = at("u_view");
    p.projection = at("u_projection");
    p.color = at("u_color");
    p.unlit = at("u_unlit");
    p.light_direction = at("u_light_direction");
    p.light_color = at("u_light_color");
    p.ambient_sky = at("u_ambient_sky");
    p.ambient_equator = at("u_ambient_equator");
    p.ambient_ground = at("u_ambient_ground");
    p.fog = at("u_fog");
    p.fog_color = at("u_fog_color");
    p.fog_range = at("u_fog_range");
    p.texture = at("u_texture");
    p.viewport = at("u_viewport");
    p.reflection = at("u_reflection");
    return p;
}

SkyProgram SkyProgram::link(bool panorama) {
    SkyProgram p;
    p.id = link_variant(kSkyVertex, kSkyFragment, panorama ? "PANORAMA" : nullptr,
                        panorama ? "the panorama sky shader" : "the sky shader");
    const auto at = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
    p.view_projection = at("u_view_projection");
    p.sky = at("u_sky");
    p.horizon = at("u_horizon");
    p.ground = at("u_ground");
    p.texture = at("u_texture");
    return p;
}

}  // namespace platform
