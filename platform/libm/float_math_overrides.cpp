// The C library's float trigonometry, answered by the game's own (platform/core/float_math.hpp).
// Linked into every executable ahead of the C library, so Bullet's btSin, Detour's dtMathCosf and
// any other caller get the same bits on every build.
#include "platform/core/float_math.hpp"

extern "C" {

float sinf(float x) {
    return lr::Sin(x);
}
float cosf(float x) {
    return lr::Cos(x);
}
void sincosf(float x, float* sine, float* cosine) {
    lr::SinCos(x, *sine, *cosine);
}
float tanf(float x) {
    return lr::Tan(x);
}
float atanf(float x) {
    return lr::Atan(x);
}
float atan2f(float y, float x) {
    return lr::Atan2(y, x);
}
float asinf(float x) {
    return lr::Asin(x);
}
float acosf(float x) {
    return lr::Acos(x);
}

}  // extern "C"
