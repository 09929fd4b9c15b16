#include "platform/core/float_math.hpp"

#include <cmath>
#include <limits>

namespace lr {

namespace {

// pi/2 in three parts of 33, 33 and 53 bits: n * part is exact for |n| < 2^20, so the reduced
// angle keeps its digits.
constexpr double kPiOver2Hi = 1.57079632673412561417e+00;
constexpr double kPiOver2Mid = 6.07710050630396597660e-11;
constexpr double kPiOver2Lo = 2.02226624871116645580e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPiOver2 = 1.57079632679489661923;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPiOver6 = 0.52359877559829887308;
constexpr double kTanPiOver12 = 0.26794919243112270647;
constexpr double kSqrt3 = 1.73205080756887729353;

// Angle r in [-pi/4, pi/4] and quadrant q with x = r + q * pi/2.
struct Reduced {
    double r;
    int quadrant;
};

Reduced Reduce(double x) {
    const double n = std::nearbyint(x * kTwoOverPi);
    const double r = ((x - n * kPiOver2Hi) - n * kPiOver2Mid) - n * kPiOver2Lo;
    const long long whole = static_cast<long long>(std::fmod(n, 4.0));
    return {r, static_cast<int>((whole + 4) % 4)};
}

// Taylor series to the 15th and 16th power: the first term left out is below 1e-16 of the result
// on [-pi/4, pi/4].
double SinKernel(double r) {
    const double r2 = r * r;
    double p = -1.0 / 1307674368000.0;
    p = p * r2 + 1.0 / 6227020800.0;
    p = p * r2 - 1.0 / 39916800.0;
    p = p * r2 + 1.0 / 362880.0;
    p = p * r2 - 1.0 / 5040.0;
    p = p * r2 + 1.0 / 120.0;
    p = p * r2 - 1.0 / 6.0;
    return r + r * r2 * p;
}

double CosKernel(double r) {
    const double r2 = r * r;
    double p = 1.0 / 20922789888000.0;
    p = p * r2 - 1.0 / 87178291200.0;
    p = p * r2 + 1.0 / 479001600.0;
    p = p * r2 - 1.0 / 3628800.0;
    p = p * r2 + 1.0 / 40320.0;
    p = p * r2 - 1.0 / 720.0;
    p = p * r2 + 1.0 / 24.0;
    p = p * r2 - 0.5;
    return 1.0 + r2 * p;
}

void SinCosD(double x, double& sine, double& cosine) {
    if (x == 0.0) {
        sine = x;  // keeps the sign of zero, which the series would lose
        cosine = 1.0;
        return;
    }
    const Reduced a = Reduce(x);
    const double s = SinKernel(a.r);
    const double c = CosKernel(a.r);
    switch (a.quadrant) {
        case 0:
            sine = s, cosine = c;
            break;
        case 1:
            sine = c, cosine = -s;
            break;
        case 2:
            sine = -s, cosine = -c;
            break;
        default:
            sine = -c, cosine = s;
            break;
    }
}

// atan for t in [0, 1]: below tan(pi/12) the series converges fast; above it, the angle is
// shifted down by pi/6 first.
double AtanUnit(double t) {
    const bool shifted = t > kTanPiOver12;
    if (shifted) {
        t = (t * kSqrt3 - 1.0) / (t + kSqrt3);
    }
    const double t2 = t * t;
    double p = 0.0;
    for (int k = 27; k >= 3; k -= 2) {
        p = p * t2 + ((k / 2) % 2 == 0 ? 1.0 : -1.0) / k;
    }
    const double a = t + t * t2 * p;
    return shifted ? a + kPiOver6 : a;
}

double AtanD(double t) {
    const double m = std::fabs(t);
    const double a = m > 1.0 ? kPiOver2 - AtanUnit(1.0 / m) : AtanUnit(m);
    return std::copysign(a, t);
}

double Atan2D(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) {
        return x + y;
    }
    const bool left = std::signbit(x);
    if (y == 0.0) {
        return left ? std::copysign(kPi, y) : y;  // keeps the sign of zero
    }
    if (std::isinf(x)) {
        const double a = std::isinf(y) ? (left ? 3.0 * kPi / 4.0 : kPi / 4.0) : (left ? kPi : 0.0);
        return std::copysign(a, y);
    }
    if (x == 0.0 || std::isinf(y)) {
        return std::copysign(kPiOver2, y);
    }
    // Float inputs: the quotient neither overflows nor underflows in double.
    const double a = AtanD(std::fabs(y) / std::fabs(x));
    return std::copysign(left ? kPi - a : a, y);
}

// Sine and cosine of a float angle; not a number for infinities and NaN.
struct SineCosine {
    double sine;
    double cosine;
};

SineCosine SinCosOf(float x) {
    if (!std::isfinite(x)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    SineCosine sc{};
    SinCosD(x, sc.sine, sc.cosine);
    return sc;
}

}  // namespace

float Sin(float x) {
    return static_cast<float>(SinCosOf(x).sine);
}

float Cos(float x) {
    return static_cast<float>(SinCosOf(x).cosine);
}

void SinCos(float x, float& sine, float& cosine) {
    const SineCosine sc = SinCosOf(x);
    sine = static_cast<float>(sc.sine);
    cosine = static_cast<float>(sc.cosine);
}

float Tan(float x) {
    const SineCosine sc = SinCosOf(x);
    return static_cast<float>(sc.sine / sc.cosine);
}

float Atan(float x) {
    if (std::isnan(x)) {
        return x;
    }
    return static_cast<float>(std::isinf(x) ? std::copysign(kPiOver2, x) : AtanD(x));
}

float Atan2(float y, float x) {
    return static_cast<float>(Atan2D(y, x));
}

float Asin(float x) {
    if (!(std::fabs(x) <= 1.0f)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const double d = x;
    return static_cast<float>(Atan2D(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

float Acos(float x) {
    if (!(std::fabs(x) <= 1.0f)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const double d = x;
    return static_cast<float>(Atan2D(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

}  // namespace lr
