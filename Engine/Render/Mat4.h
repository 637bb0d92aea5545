#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"

#include <array>

namespace hh
{

/// A 4x4 float matrix in column-major order, as OpenGL takes it: element (row, column) is at
/// `m[column * 4 + row]`, and a matrix transforms column vectors (`M * p`).
struct Mat4
{
    std::array<float, 16> m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    float& At(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
    float At(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }

    static Mat4 Identity() { return {}; }
    static Mat4 Translation(const Vec3& offset);
    static Mat4 Rotation(const Quat& rotation);
    static Mat4 Scale(const Vec3& scale);
    /// Scale first, then rotation, then translation: the placement of a shape in the world.
    static Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

    /// World to camera space for a camera at position with rotation: camera space keeps the world's
    /// handedness (+X right, +Y up, +Z along the view direction).
    static Mat4 View(const Vec3& position, const Quat& rotation);
    /// Left-handed perspective projection: camera-space depth near..far (metres, +Z ahead) maps to clip depth
    /// -1..1, +X to the right of the picture and +Y up, so the left-handed world is not mirrored on screen.
    /// verticalFovDegrees is the full vertical opening angle; aspect is width / height.
    static Mat4 Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);

    Mat4 operator*(const Mat4& other) const;
    /// Transforms a point (w = 1), without the perspective division.
    Vec3 TransformPoint(const Vec3& point) const;
    /// Transforms a point (w = 1) and divides by w; answers false (leaving out untouched) when w <= 0,
    /// i.e. the point is at or behind the camera plane.
    bool ProjectPoint(const Vec3& point, Vec3& outNdc) const;
    /// The upper 3x3 part applied to a direction.
    Vec3 TransformDirection(const Vec3& direction) const;
};

} // namespace hh
