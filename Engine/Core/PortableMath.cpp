#include "Engine/Core/PortableMath.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

// std::sqrt, std::nearbyint, std::ldexp, std::frexp and the classifications below are exact operations in
// IEEE arithmetic, so every library gives the same bits for them; everything else is built from them here.

namespace hh::PortableMath
{
namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Pi = 3.14159265358979311600e+00;
constexpr double HalfPi = 1.57079632679489655800e+00;
// pi/2 in two parts: the first has few enough bits that k * HalfPiHigh is exact for every k reduced here.
constexpr double HalfPiHigh = 1.57079632673412561417e+00;
constexpr double HalfPiLow = 6.07710050650619224932e-11;
constexpr double TwoOverPi = 6.36619772367581382433e-01;
// Beyond this, k * HalfPiHigh would lose bits; such angles are reduced with fmod, still the same everywhere.
constexpr double LargestQuickReduction = 1.0e6;
constexpr double Ln2High = 6.93147180369123816490e-01;
constexpr double Ln2Low = 1.90821492927058770002e-10;
constexpr double Ln2 = 6.93147180559945286227e-01;
constexpr double Sqrt3 = 1.73205080756887719318e+00;
constexpr double TanPiOver12 = 2.67949192431122695574e-01;
constexpr double PiOver6 = 5.23598775598298815659e-01;

// Series coefficients are worked out by the compiler, in the same IEEE double arithmetic on every build.
/// (-1)^n / (2n + 1 + offset)! for n = 0..count-1: the sine (offset 0) and cosine (offset -1) series.
template <size_t Count> constexpr std::array<double, Count> AlternatingInverseFactorials(int offset)
{
    std::array<double, Count> terms{};
    double factorial = 1.0;
    int next = 1;
    for (size_t n = 0; n < Count; ++n)
    {
        const int power = static_cast<int>(2 * n + 1) + offset;
        while (next <= power)
        {
            factorial *= static_cast<double>(next);
            ++next;
        }
        terms[n] = (n % 2 == 0 ? 1.0 : -1.0) / factorial;
    }
    return terms;
}

/// (-1)^n / (2n + 1) for n = 0..count-1: the arctangent series.
template <size_t Count> constexpr std::array<double, Count> AlternatingInverseOdds()
{
    std::array<double, Count> terms{};
    for (size_t n = 0; n < Count; ++n)
    {
        terms[n] = (n % 2 == 0 ? 1.0 : -1.0) / static_cast<double>(2 * n + 1);
    }
    return terms;
}

/// 1 / (2n + 1) for n = 0..count-1: the series of atanh, which the logarithm uses.
template <size_t Count> constexpr std::array<double, Count> InverseOdds()
{
    std::array<double, Count> terms{};
    for (size_t n = 0; n < Count; ++n)
    {
        terms[n] = 1.0 / static_cast<double>(2 * n + 1);
    }
    return terms;
}

/// 1 / n! for n = 0..count-1: the exponential series.
template <size_t Count> constexpr std::array<double, Count> InverseFactorials()
{
    std::array<double, Count> terms{};
    double factorial = 1.0;
    for (size_t n = 0; n < Count; ++n)
    {
        if (n > 0)
        {
            factorial *= static_cast<double>(n);
        }
        terms[n] = 1.0 / factorial;
    }
    return terms;
}

// Term counts: on each kernel's range the first term left out is below 1e-13 of the result, far under the
// half ulp of a float (6e-8) that decides its rounding.
constexpr auto SineTerms = AlternatingInverseFactorials<7>(0);    // r, r^3 .. r^13
constexpr auto CosineTerms = AlternatingInverseFactorials<8>(-1); // 1, r^2 .. r^14
constexpr auto AtanTerms = AlternatingInverseOdds<10>();          // t .. t^19
constexpr auto AtanhTerms = InverseOdds<8>();                     // s .. s^15
constexpr auto ExpTerms = InverseFactorials<13>();                // 1 .. r^12

/// Sum of terms[n] * z^n, by Horner's rule.
template <size_t Count> double Series(const std::array<double, Count>& terms, double z)
{
    double sum = 0.0;
    for (size_t n = Count; n-- > 0;)
    {
        sum = sum * z + terms[n];
    }
    return sum;
}

/// sin(r) for |r| <= pi/4.
double SinKernel(double r)
{
    return r * Series(SineTerms, r * r);
}

/// cos(r) for |r| <= pi/4.
double CosKernel(double r)
{
    return Series(CosineTerms, r * r);
}

/// x = quadrant * pi/2 + remainder, |remainder| <= pi/4 (a little more far out, which the kernels still
/// take).
struct Reduced
{
    long long quadrant = 0;
    double remainder = 0.0;
};

Reduced ReduceQuarterTurns(double x)
{
    if (std::fabs(x) > LargestQuickReduction)
    {
        x = std::fmod(x, 2.0 * Pi);
    }
    const double k = std::nearbyint(x * TwoOverPi);
    return {static_cast<long long>(k), (x - k * HalfPiHigh) - k * HalfPiLow};
}

double SinOfReduced(const Reduced& reduced)
{
    switch (reduced.quadrant & 3)
    {
    case 0:
        return SinKernel(reduced.remainder);
    case 1:
        return CosKernel(reduced.remainder);
    case 2:
        return -SinKernel(reduced.remainder);
    default:
        return -CosKernel(reduced.remainder);
    }
}

/// atan(t) for |t| <= tan(pi/12).
double AtanKernel(double t)
{
    return t * Series(AtanTerms, t * t);
}

/// atan(x) for x >= 0.
double AtanOfPositive(double x)
{
    if (x > 1.0)
    {
        return HalfPi - AtanOfPositive(1.0 / x);
    }
    if (x > TanPiOver12)
    {
        // atan(x) = pi/6 + atan((x sqrt3 - 1) / (x + sqrt3)), which brings the argument under tan(pi/12).
        return PiOver6 + AtanKernel((x * Sqrt3 - 1.0) / (x + Sqrt3));
    }
    return AtanKernel(x);
}

double AtanOf(double x)
{
    if (std::isnan(x))
    {
        return x;
    }
    if (std::isinf(x))
    {
        return std::signbit(x) ? -HalfPi : HalfPi;
    }
    return std::signbit(x) ? -AtanOfPositive(-x) : AtanOfPositive(x);
}

/// e^r for |r| <= ln2/2.
double ExpKernel(double r)
{
    return Series(ExpTerms, r);
}

/// ln(m) for m in [sqrt(1/2), sqrt(2)]: 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.172.
double LogKernel(double m)
{
    const double s = (m - 1.0) / (m + 1.0);
    return 2.0 * s * Series(AtanhTerms, s * s);
}

bool IsOddInteger(double value)
{
    return std::nearbyint(value) == value && std::fabs(std::fmod(value, 2.0)) == 1.0;
}

} // namespace

double Sin(double x)
{
    if (!std::isfinite(x))
    {
        return NaN;
    }
    return SinOfReduced(ReduceQuarterTurns(x));
}

double Cos(double x)
{
    if (!std::isfinite(x))
    {
        return NaN;
    }
    Reduced reduced = ReduceQuarterTurns(x);
    ++reduced.quadrant;
    return SinOfReduced(reduced);
}

double Atan2(double y, double x)
{
    if (std::isnan(x) || std::isnan(y))
    {
        return NaN;
    }
    const bool yNegative = std::signbit(y);
    const double ySign = yNegative ? -1.0 : 1.0;
    if (y == 0.0)
    {
        // The signs of zero tell which side of the cut the point lies, as the C library's atan2 has it.
        return std::signbit(x) ? ySign * Pi : y;
    }
    if (std::isinf(x))
    {
        if (std::isinf(y))
        {
            return ySign * (std::signbit(x) ? 3.0 * Pi / 4.0 : Pi / 4.0);
        }
        return std::signbit(x) ? ySign * Pi : ySign * 0.0;
    }
    if (x == 0.0 || std::isinf(y))
    {
        return ySign * HalfPi;
    }
    const double angle = AtanOfPositive(std::fabs(y / x));
    if (std::signbit(x))
    {
        return ySign * (Pi - angle);
    }
    return ySign * angle;
}

double Exp(double x)
{
    if (std::isnan(x))
    {
        return x;
    }
    if (x > 710.0)
    {
        return std::numeric_limits<double>::infinity();
    }
    if (x < -746.0)
    {
        return 0.0;
    }
    const double k = std::nearbyint(x / Ln2);
    const double r = (x - k * Ln2High) - k * Ln2Low;
    return std::ldexp(ExpKernel(r), static_cast<int>(k));
}

double Log(double x)
{
    if (std::isnan(x) || x < 0.0)
    {
        return NaN;
    }
    if (x == 0.0)
    {
        return -std::numeric_limits<double>::infinity();
    }
    if (std::isinf(x))
    {
        return x;
    }
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);
    if (mantissa < 0.70710678118654752440)
    {
        mantissa *= 2.0;
        --exponent;
    }
    return static_cast<double>(exponent) * Ln2 + LogKernel(mantissa);
}

float Sin(float x)
{
    return static_cast<float>(Sin(static_cast<double>(x)));
}

float Cos(float x)
{
    return static_cast<float>(Cos(static_cast<double>(x)));
}

float Tan(float x)
{
    const double angle = x;
    return static_cast<float>(Sin(angle) / Cos(angle));
}

float Asin(float x)
{
    const double value = x;
    if (std::fabs(value) > 1.0)
    {
        return static_cast<float>(NaN);
    }
    return static_cast<float>(Atan2(value, std::sqrt((1.0 - value) * (1.0 + value))));
}

float Acos(float x)
{
    const double value = x;
    if (std::fabs(value) > 1.0)
    {
        return static_cast<float>(NaN);
    }
    return static_cast<float>(Atan2(std::sqrt((1.0 - value) * (1.0 + value)), value));
}

float Atan(float x)
{
    return static_cast<float>(AtanOf(static_cast<double>(x)));
}

float Atan2(float y, float x)
{
    return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Exp(float x)
{
    return static_cast<float>(Exp(static_cast<double>(x)));
}

float Log(float x)
{
    return static_cast<float>(Log(static_cast<double>(x)));
}

float Pow(float base, float exponent)
{
    const double b = base;
    const double e = exponent;
    if (e == 0.0 || b == 1.0)
    {
        return 1.0f;
    }
    if (std::isnan(b) || std::isnan(e))
    {
        return static_cast<float>(NaN);
    }
    if (b < 0.0)
    {
        if (std::nearbyint(e) != e)
        {
            return static_cast<float>(NaN);
        }
        const double magnitude = Exp(e * Log(-b));
        return static_cast<float>(IsOddInteger(e) ? -magnitude : magnitude);
    }
    if (b == 0.0)
    {
        return e > 0.0 ? (IsOddInteger(e) ? base : 0.0f) : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(Exp(e * Log(b)));
}

} // namespace hh::PortableMath

// Bullet calls the C library's sinf, cosf, acosf, asinf and atan2f (turning bodies, joints, quaternion
// slerps) from its own compiled code, where PortableMath cannot be called by name. Defining them here puts
// ours in front of the C library's for the whole program: in the browser build the linker then takes no
// libm copy, and on the desktop the dynamic linker binds Bullet's shared libraries to the program's own
// definitions first. The rest of the program calling them gets the same, correctly rounded or nearly so.
extern "C"
{
    float sinf(float x)
    {
        return hh::PortableMath::Sin(x);
    }
    float cosf(float x)
    {
        return hh::PortableMath::Cos(x);
    }
    float asinf(float x)
    {
        return hh::PortableMath::Asin(x);
    }
    float acosf(float x)
    {
        return hh::PortableMath::Acos(x);
    }
    float atan2f(float y, float x)
    {
        return hh::PortableMath::Atan2(y, x);
    }
}
