# Recast/Detour 1.6.0 from Debian's source package, compiled into the game: the navigation mesh
# shapes every match, so the desktop and the browser build must run the very same version.
set(LOOTRUN_RECAST_DIR ${LOOTRUN_DEPS_SRC}/recastnavigation-1.6.0+dfsg-3)
if(NOT EXISTS ${LOOTRUN_RECAST_DIR}/.fetched)
    message(FATAL_ERROR "Recast/Detour sources missing in ${LOOTRUN_RECAST_DIR}: run scripts/install-deps")
endif()

set(LOOTRUN_RECAST_MODULES Recast Detour DetourCrowd DetourTileCache)
set(recast_sources "")
set(recast_includes "")
foreach(module ${LOOTRUN_RECAST_MODULES})
    file(GLOB module_sources ${LOOTRUN_RECAST_DIR}/${module}/Source/*.cpp)
    list(APPEND recast_sources ${module_sources})
    list(APPEND recast_includes ${LOOTRUN_RECAST_DIR}/${module}/Include)
endforeach()

# Small speed patches, applied to copies in the build tree (the fetched sources stay as shipped).
# Each one leaves every result as it was; the patch file says what it changes.
set(recast_patches
    DetourTileCache/Source/DetourTileCacheBuilder.cpp:recast-tilecache-merge-values.patch
    Detour/Source/DetourNavMeshQuery.cpp:recast-query-boundary-and-neighbourhood.patch
    DetourCrowd/Source/DetourObstacleAvoidance.cpp:recast-avoidance-prepared-tests.patch
    DetourTileCache/Source/DetourTileCache.cpp:recast-tilecache-marked-layer.patch
    DetourCrowd/Source/DetourCrowd.cpp:recast-crowd-slots.patch)

# One patch list entry, "path/in/the/sources:file.patch", as the paths a patching step needs: the
# shipped file, its patched copy in the build tree (and that copy's folder), and the patch file.
function(recast_patch_paths entry)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 relative)
    list(GET entry 1 patch_file)
    set(patched ${CMAKE_BINARY_DIR}/recast-patched/${relative})
    get_filename_component(patched_dir ${patched} DIRECTORY)
    set(relative ${relative} PARENT_SCOPE)
    set(original ${LOOTRUN_RECAST_DIR}/${relative} PARENT_SCOPE)
    set(patched ${patched} PARENT_SCOPE)
    set(patched_dir ${patched_dir} PARENT_SCOPE)
    set(patch_path ${CMAKE_SOURCE_DIR}/cmake/patches/${patch_file} PARENT_SCOPE)
    set(patch_file ${patch_file} PARENT_SCOPE)
endfunction()

# Patched headers are made when the build is configured, so every file of the library and of the
# game compiles against the same declarations from its first build; their folders come first.
set(recast_header_patches
    Detour/Include/DetourCommon.h:recast-common-vequal-inline.patch
    DetourCrowd/Include/DetourObstacleAvoidance.h:recast-avoidance-header.patch
    DetourTileCache/Include/DetourTileCache.h:recast-tilecache-header.patch
    DetourCrowd/Include/DetourCrowd.h:recast-crowd-header.patch)
set(recast_patched_includes "")
foreach(entry ${recast_header_patches})
    recast_patch_paths(${entry})
    file(MAKE_DIRECTORY ${patched_dir})
    execute_process(COMMAND patch --quiet --force -o ${patched} ${original} ${patch_path}
                    RESULT_VARIABLE patch_result)
    if(NOT patch_result EQUAL 0)
        message(FATAL_ERROR "${patch_file} does not apply to ${original}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${original} ${patch_path})
    list(APPEND recast_patched_includes ${patched_dir})
endforeach()
list(REMOVE_DUPLICATES recast_patched_includes)
foreach(entry ${recast_patches})
    recast_patch_paths(${entry})
    add_custom_command(OUTPUT ${patched}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${patched_dir}
                       COMMAND patch --quiet --force -o ${patched} ${original} ${patch_path}
                       DEPENDS ${original} ${patch_path}
                       COMMENT "Patching ${relative}")
    list(REMOVE_ITEM recast_sources ${original})
    list(APPEND recast_sources ${patched})
endforeach()

add_library(lootrun_recast STATIC ${recast_sources})
target_include_directories(lootrun_recast SYSTEM PUBLIC ${recast_patched_includes} ${recast_includes})
# Not our code: no project warnings, and the sanitizers stay on our side of the boundary as they
# did when the library came prebuilt.
target_compile_options(lootrun_recast PRIVATE -w $<$<BOOL:${LOOTRUN_SANITIZE}>:-fno-sanitize=all>)
set_target_properties(lootrun_recast PROPERTIES POSITION_INDEPENDENT_CODE ON)
