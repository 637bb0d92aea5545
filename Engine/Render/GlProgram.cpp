/*
 * Builds shader programs from a vertex and a fragment source and writes their uniforms. Build
 * compiles both stages, links them and hands the program's id to an object that deletes it on
 * destruction; each failure path frees what was made so far and reports the driver's log. The
 * setters take a location but no program, and OpenGL applies them to the program in use, so Use
 * has to come before Set.
 */
#include "Engine/Render/GlProgram.h"

#include "Engine/Render/GlHeaders.h"
#include "Engine/Render/RenderShaders.h"

#include <array>
#include <vector>

namespace hh
{

namespace
{

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminator and is 0 when there is no log. At least one zeroed
    // byte is kept, so that log.data() is a valid empty string even then.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

// Link errors are stored on the program, not on its shaders, hence a second reader with the same
// sizing rule.
std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint Compile(GLenum kind, const char* source, std::string& outError)
{
    const GLuint shader = glCreateShader(kind);
    // OpenGL joins the two strings into one source. GLSL wants its version line ahead of other
    // code, so the sources passed in must not bring their own. The null lengths below mean that
    // both strings end at their terminator.
    const std::array<const char*, 2> sources = {RenderShaders::VersionLines, source};
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
    {
        return shader;
    }
    outError = ShaderLog(shader);
    glDeleteShader(shader);
    // OpenGL never gives 0 to a shader it created, so Build can take it as the mark of failure.
    return 0;
}

} // namespace

std::unique_ptr<GlProgram> GlProgram::Build(const char* name, const char* vertexSource,
                                            const char* fragmentSource, std::string& outError)
{
    std::string log;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (vertex == 0)
    {
        outError = std::string("the ") + name + " vertex shader does not compile: " + log;
        return nullptr;
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (fragment == 0)
    {
        // The vertex shader has compiled by now and belongs to no program yet, so nothing else
        // would free it.
        glDeleteShader(vertex);
        outError = std::string("the ") + name + " fragment shader does not compile: " + log;
        return nullptr;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only flags it; OpenGL frees it once the program goes. That
    // covers the failed link below as well.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        // The log has to be read before the program that holds it is deleted.
        outError = std::string("the ") + name + " program does not link: " + ProgramLog(program);
        glDeleteProgram(program);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<GlProgram>(new GlProgram(program));
}

GlProgram::~GlProgram()
{
    glDeleteProgram(_program);
}

void GlProgram::Use() const
{
    glUseProgram(_program);
}

int GlProgram::Uniform(const char* name) const
{
    return glGetUniformLocation(_program, name);
}

void GlProgram::Set(int location, float value)
{
    glUniform1f(location, value);
}

void GlProgram::Set(int location, const Vec3& value)
{
    glUniform3f(location, value.x, value.y, value.z);
}

void GlProgram::Set(int location, const Rgba& value)
{
    glUniform4f(location, value.r, value.g, value.b, value.a);
}

void GlProgram::Set(int location, const Mat4& value)
{
    // GL_FALSE means no transposing: the sixteen floats must already lie in column-major order.
    glUniformMatrix4fv(location, 1, GL_FALSE, value.m.data());
}

void GlProgram::Set(int location, const std::array<float, 9>& value)
{
    glUniformMatrix3fv(location, 1, GL_FALSE, value.data());
}

} // namespace hh
