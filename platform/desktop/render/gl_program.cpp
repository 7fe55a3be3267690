/*
 * Builds a GL program from two shader sources, turning a compile or link failure into an exception
 * that carries the driver's log.
 */
#include "platform/desktop/render/gl_program.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Deletes its own shader before throwing, so a caller has only earlier objects to clean up.
GLuint compile(GLenum kind, const char* source, const char* what) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string(what) + " does not compile: " + log);
    }
    return shader;
}

}  // namespace

unsigned link_gl_program(const char* vertex, const char* fragment, const char* what) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, what);
    GLuint fs = 0;
    try {
        // GL names have no destructor, so the vertex shader must be deleted by hand if this
        // throws.
        fs = compile(GL_FRAGMENT_SHADER, fragment, what);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps attached shaders alive; these calls only mark them, and GL frees them
    // along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string(what) + " does not link: " + log);
    }
    return program;
}

}  // namespace platform
