# Every dependency is a Debian package: binaries found on the system, or sources fetched from the
# archive by scripts/install-deps. Nothing vendored, nothing else downloaded.
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(fmt REQUIRED)
find_package(Bullet REQUIRED)

# Bullet's config exports include dirs and library names, not imported targets.
add_library(lootrun_bullet INTERFACE)
target_include_directories(lootrun_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
foreach(lib BulletDynamics BulletCollision LinearMath)
    find_library(LOOTRUN_${lib}_LIB ${lib} REQUIRED)
    target_link_libraries(lootrun_bullet INTERFACE ${LOOTRUN_${lib}_LIB})
endforeach()

# Libraries compiled here from pinned Debian source packages (scripts/fetch-sources puts them in
# build/deps/src), so that every build of the game, desktop and browser, runs the same code.
set(LOOTRUN_DEPS_SRC ${CMAKE_SOURCE_DIR}/build/deps/src CACHE PATH "Where scripts/fetch-sources puts the pinned sources")
include(cmake/Recast.cmake)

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
