#pragma once

namespace hh
{

/// The transcendental functions of the simulation, with the same bits on every platform the game builds for.
///
/// The C library's `sinf`, `atan2f`, `expf` and the like round differently in the last bit from one library
/// to the next (glibc on the desktop, musl in the browser build), which is enough for a replay recorded on a
/// phone to drift from its re-run on a server. These are evaluated in double precision with nothing but
/// additions, multiplications, divisions and square roots, which IEEE arithmetic rounds the same everywhere
/// (the build keeps the compiler from fusing them), then rounded once to float: within half an ulp or so of
/// the true value, and identical on every build. Arguments in radians.
namespace PortableMath
{
float Sin(float x);
float Cos(float x);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);
float Exp(float x);
float Log(float x);
float Pow(float base, float exponent);

double Sin(double x);
double Cos(double x);
double Atan2(double y, double x);
double Exp(double x);
double Log(double x);
} // namespace PortableMath

} // namespace hh
