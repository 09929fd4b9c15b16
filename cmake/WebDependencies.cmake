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
