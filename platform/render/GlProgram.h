#pragma once
// A linked GLSL program with its uniform locations looked up once.
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's message in `error`.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Release();
    void Use() const { glUseProgram(program); }
    GLint Location(const char* uniform);
    bool Valid() const { return program != 0; }

private:
    GLuint program = 0;
    std::unordered_map<std::string, GLint> locations;
};

}  // namespace eng
