# Every dependency is a Debian package: binaries found on the system, or sources fetched from the
# archive by scripts/install-deps. Nothing vendored, nothing else downloaded.
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(fmt REQUIRED)

# Libraries compiled here from pinned Debian source packages (scripts/fetch-sources puts them in
# build/deps/src), so that every build of the game, desktop and browser, runs the same code.
set(LOOTRUN_DEPS_SRC ${CMAKE_SOURCE_DIR}/build/deps/src CACHE PATH "Where scripts/fetch-sources puts the pinned sources")
include(cmake/Recast.cmake)

# Bullet 3.24 from the same source package as Debian's binaries, compiled into the game with the
# game's own flags: the step's hot paths are inlined and optimised across the library boundary
# (Debian builds it -O2 as shared libraries, each call through the PLT). Single precision and no
# SIMD on Linux either way, and the float rules above hold, so every result stays the same.
set(LOOTRUN_BULLET_DIR ${LOOTRUN_DEPS_SRC}/bullet-3.24+dfsg-2)
if(NOT EXISTS ${LOOTRUN_BULLET_DIR}/.fetched)
    message(FATAL_ERROR "Bullet sources missing in ${LOOTRUN_BULLET_DIR}: run scripts/install-deps")
endif()
add_library(lootrun_bullet STATIC ${LOOTRUN_BULLET_DIR}/src/btLinearMathAll.cpp
                                  ${LOOTRUN_BULLET_DIR}/src/btBulletCollisionAll.cpp
                                  ${LOOTRUN_BULLET_DIR}/src/btBulletDynamicsAll.cpp)
target_include_directories(lootrun_bullet SYSTEM PUBLIC ${LOOTRUN_BULLET_DIR}/src)
# Not our code: no project warnings, no sanitizers, and optimised in the debug build too, as the
# prebuilt library was.
target_compile_options(lootrun_bullet PRIVATE -w $<$<BOOL:${LOOTRUN_SANITIZE}>:-fno-sanitize=all>
                                              $<$<CONFIG:Debug>:-O2>)

if(LOOTRUN_TESTS)
    find_package(GTest REQUIRED)
endif()
if(LOOTRUN_BENCH)
    find_package(benchmark REQUIRED)
endif()

# The desktop front end: SDL2, OpenGL, Dear ImGui (backends compiled from the package's examples), stb.
find_package(SDL2 QUIET)
find_package(OpenGL QUIET)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(IMGUI QUIET IMPORTED_TARGET imgui)
endif()
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb)
set(IMGUI_BACKEND_DIR /usr/share/doc/libimgui-dev/examples/backends)
set(IMGUI_INCLUDE_DIRS /usr/include/imgui /usr/include/imgui/backends)
option(LOOTRUN_WITH_DESKTOP "Build the desktop front end (lootrun play) when its libraries are present" ON)
if(LOOTRUN_WITH_DESKTOP AND SDL2_FOUND AND OpenGL_FOUND AND IMGUI_FOUND AND STB_INCLUDE_DIR
   AND EXISTS ${IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)
    set(LOOTRUN_DESKTOP ON)
else()
    set(LOOTRUN_DESKTOP OFF)
    message(STATUS "desktop front end disabled: SDL2, OpenGL, imgui or stb not found")
endif()
