#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Render/Mat4.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace hh
{

/// A linked OpenGL shader program from GLSL 3.30 sources, with setters for the uniforms the renderer uses.
/// Needs a current OpenGL context; move-only.
class GlProgram
{
public:
    /// Compiles and links; on failure answers nullptr and puts the compiler's log into outError.
    static std::unique_ptr<GlProgram> Build(const char* name, const char* vertexSource,
                                            const char* fragmentSource, std::string& outError);

    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    void Use() const;
    /// Location of a uniform, or -1 when the program has none by that name (setting -1 does nothing).
    int Uniform(const char* name) const;

    static void Set(int location, float value);
    static void Set(int location, const Vec3& value);
    static void Set(int location, const Rgba& value);
    static void Set(int location, const Mat4& value);
    /// A 3x3 matrix in column-major order.
    static void Set(int location, const std::array<float, 9>& value);

private:
    explicit GlProgram(uint32_t program) : _program(program) {}

    uint32_t _program;
};

} // namespace hh
