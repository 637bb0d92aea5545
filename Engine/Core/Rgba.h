/*
 * Holds a colour as a plain aggregate that starts as opaque white, and names common opaque colours
 * as compile-time constants.
 */
#pragma once

namespace hh
{

/// A colour as four floats in [0, 1].
struct Rgba
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    // Compares all four floats exactly, alpha included, so two colours that differ only by
    // rounding are unequal.
    constexpr bool operator==(const Rgba&) const = default;

    static constexpr Rgba White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Rgba Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Rgba Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Rgba Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Rgba Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Rgba Yellow() { return {1.0f, 0.92f, 0.016f, 1.0f}; }
    static constexpr Rgba Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Rgba Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
};

} // namespace hh
