#pragma once
// The one place that knows which OpenGL the front end runs on: desktop OpenGL 3.3 core, or
// OpenGL ES 3.0 (WebGL 2 in a browser) when built with Emscripten or LOOTRUN_GLES. Shaders are
// written once in the common subset of GLSL 3.30 and GLSL ES 3.00 and get their version line
// (and the precision an ES fragment shader needs) from here.
#if defined(__EMSCRIPTEN__) || defined(LOOTRUN_GLES)
#define LOOTRUN_GL_ES 1
#include <GLES3/gl3.h>
#else
#define LOOTRUN_GL_ES 0
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace lr::desktop {

struct GlProfile {
    int major;
    int minor;
    bool es;
    const char* name;  // for messages: "OpenGL 3.3 core"
    // The first line(s) of every shader of ours, and what Dear ImGui's GL backend is given.
    const char* shaderHeader;
    const char* imguiGlslVersion;
};

#if LOOTRUN_GL_ES
inline constexpr GlProfile kGlProfile{
    3, 0, true, "OpenGL ES 3.0", "#version 300 es\nprecision highp float;\n", "#version 300 es"};
#else
inline constexpr GlProfile kGlProfile{
    3, 3, false, "OpenGL 3.3 core", "#version 330 core\n", "#version 330 core"};
#endif

}  // namespace lr::desktop
