#pragma once
// Trigonometry that gives the same float on every build. The C libraries the game ships with
// (glibc on the desktop, musl in the browser) round sinf, atan2f and their kin differently in the
// last bit now and then, and one such bit is enough for a seed to play another match. These use
// only +, -, *, / and sqrt in double precision, which IEEE arithmetic rounds the same everywhere,
// and are within one float ulp of the true value for the angles a game uses (|x| < 800000).
//
// platform/libm routes the C library's names (sinf, cosf, ...) here too, so Bullet and Detour run
// the same arithmetic as the game.

namespace lr {

float Sin(float x);
float Cos(float x);
void SinCos(float x, float& sine, float& cosine);
float Tan(float x);
float Atan(float x);
float Atan2(float y, float x);
float Asin(float x);
float Acos(float x);

}  // namespace lr
