#pragma once

// GLSL programs of the desktop renderer and video screen. Needs a current GL context.

namespace platform {

// Compiles and links a vertex and a fragment shader into one program; throws
// std::runtime_error naming `what` with the driver's log when either stage fails, and leaves
// no shader or program object behind.
unsigned link_gl_program(const char* vertex, const char* fragment, const char* what);

}  // namespace platform
