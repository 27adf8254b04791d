/*
 * Turns a pair of GLSL sources into a linked program and remembers its uniform locations by name.
 * Build replaces the program held before; on failure it leaves none and puts the failing stage's
 * log in `error`. Locations belong to one linked program, so Release forgets them together with
 * it.
 */
#include "platform/render/GlProgram.h"

#include <vector>

namespace eng {

namespace {

// The info log of a shader or a program, read through the matching GL calls.
std::string InfoLog(GLuint object, void (*getInt)(GLuint, GLenum, GLint*), void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint length = 0;
    getInt(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so a log of length 0 still reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    getLog(object, length, nullptr, log.data());
    return log.data();
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " +
            InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
    if (program) glDeleteProgram(program);
    program = 0;
    locations.clear();
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    Release();
    std::string stageError;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, stageError);
    // A failed vertex stage skips the fragment stage, so stageError holds the first failure.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, stageError) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error = std::string(name) + ": " + stageError;
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps an attached shader until its program is deleted, so the program owns both from here
    // on.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    error = std::string(name) + ": link: " + InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    Release();
    return false;
}

GLint GlProgram::Location(const char* uniform) {
    auto it = locations.find(uniform);
    if (it != locations.end()) return it->second;
    const GLint at = glGetUniformLocation(program, uniform);
    // A result of -1 (no such active uniform) is remembered too; glUniform calls ignore that
    // location.
    locations.emplace(uniform, at);
    return at;
}

}  // namespace eng
