# The browser build's libraries. Emscripten cannot link the system's binaries, so everything that is
# not header-only is compiled from the same pinned Debian source packages whose binaries the
# desktop links (scripts/fetch-sources); the header-only ones come from the system's headers.
set(LOOTRUN_DEPS_SRC ${CMAKE_SOURCE_DIR}/build/deps/src CACHE PATH "Where scripts/fetch-sources puts the pinned sources")

function(lootrun_pinned_source out package)
    set(dir ${LOOTRUN_DEPS_SRC}/${package})
    if(NOT EXISTS ${dir}/.fetched)
        message(FATAL_ERROR "${package} sources missing in ${dir}: run scripts/install-deps")
    endif()
    set(${out} ${dir} PARENT_SCOPE)
endfunction()

# Header-only libraries: only their own folders of /usr/include, never the system's C headers.
set(LOOTRUN_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${LOOTRUN_HOST_HEADERS})
foreach(dir nlohmann CLI stb)
    if(NOT EXISTS ${LOOTRUN_HOST_HEADERS}/${dir})
        file(CREATE_LINK /usr/include/${dir} ${LOOTRUN_HOST_HEADERS}/${dir} SYMBOLIC)
    endif()
endforeach()
add_library(lootrun_host_headers INTERFACE)
target_include_directories(lootrun_host_headers SYSTEM INTERFACE ${LOOTRUN_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS lootrun_host_headers)
add_library(CLI11::CLI11 ALIAS lootrun_host_headers)
set(STB_INCLUDE_DIR ${LOOTRUN_HOST_HEADERS}/stb)

# Third-party code: no project warnings, no sanitizers.
function(lootrun_third_party target)
    target_compile_options(${target} PRIVATE -w)
endfunction()

lootrun_pinned_source(FMT_DIR fmtlib-9.1.0+ds1-2)
add_library(lootrun_fmt STATIC ${FMT_DIR}/src/format.cc ${FMT_DIR}/src/os.cc)
target_include_directories(lootrun_fmt SYSTEM PUBLIC ${FMT_DIR}/include)
lootrun_third_party(lootrun_fmt)
add_library(fmt::fmt ALIAS lootrun_fmt)

lootrun_pinned_source(BULLET_DIR bullet-3.24+dfsg-2)
add_library(lootrun_bullet STATIC ${BULLET_DIR}/src/btLinearMathAll.cpp ${BULLET_DIR}/src/btBulletCollisionAll.cpp
                                  ${BULLET_DIR}/src/btBulletDynamicsAll.cpp)
target_include_directories(lootrun_bullet SYSTEM PUBLIC ${BULLET_DIR}/src)
lootrun_third_party(lootrun_bullet)

include(cmake/Recast.cmake)

# The page's front end: SDL2 and Dear ImGui from their source packages, the same versions the
# desktop links. SDL's own configure step would link a test program for each of its ~300 checks;
# its source carries the Emscripten configuration (SDL_config_emscripten.h), so only the modules
# a browser uses are compiled, as Emscripten's own SDL port does.
option(LOOTRUN_WEB_PAGE "Build the browser page (SDL2, WebGL 2, Dear ImGui)" ON)
if(LOOTRUN_WEB_PAGE)
    enable_language(C)
    lootrun_pinned_source(SDL2_DIR libsdl2-2.26.5+dfsg-1)
    set(sdl_modules
        . atomic audio audio/emscripten audio/disk audio/dummy cpuinfo dynapi events file
        filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten joystick/virtual
        libm loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten
        render render/software render/opengles2 sensor sensor/dummy stdlib thread thread/generic
        timer timer/unix video video/emscripten video/dummy video/yuv2rgb)
    set(sdl_sources "")
    foreach(module ${sdl_modules})
        file(GLOB module_sources ${SDL2_DIR}/src/${module}/*.c)
        list(APPEND sdl_sources ${module_sources})
    endforeach()
    add_library(lootrun_sdl2 STATIC ${sdl_sources})
    target_include_directories(lootrun_sdl2 SYSTEM PUBLIC ${SDL2_DIR}/include)
    target_compile_options(lootrun_sdl2 PRIVATE -w -O2)
    # SDL's audio resumes the browser's audio context on the first touch, click or key; the page
    # links the helpers that needs (app/web/sdl_audio_needs.js).
    add_library(SDL2::SDL2 ALIAS lootrun_sdl2)

    # WebGL 2 stands in for OpenGL; emcc links it.
    add_library(lootrun_webgl INTERFACE)
    target_link_options(lootrun_webgl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
    add_library(OpenGL::GL ALIAS lootrun_webgl)

    lootrun_pinned_source(IMGUI_DIR imgui-1.86+ds-1)
    # What Debian's libimgui holds: the core and the std::string helpers (misc/cpp).
    add_library(lootrun_imgui STATIC ${IMGUI_DIR}/imgui.cpp ${IMGUI_DIR}/imgui_draw.cpp ${IMGUI_DIR}/imgui_tables.cpp
                                     ${IMGUI_DIR}/imgui_widgets.cpp ${IMGUI_DIR}/misc/cpp/imgui_stdlib.cpp)
    target_include_directories(lootrun_imgui SYSTEM PUBLIC ${IMGUI_DIR} ${IMGUI_DIR}/misc/cpp)
    lootrun_third_party(lootrun_imgui)
    add_library(PkgConfig::IMGUI ALIAS lootrun_imgui)
    set(IMGUI_BACKEND_DIR ${IMGUI_DIR}/backends)
    set(IMGUI_INCLUDE_DIRS ${IMGUI_DIR} ${IMGUI_DIR}/backends)
    set(LOOTRUN_DESKTOP ON)
endif()
