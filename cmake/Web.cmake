# The browser build (emcmake cmake): the same sources compiled by Emscripten. `lootrun` becomes a
# node program for the headless commands (it reads and writes the real file system); the page is
# built from app/web.
set(LOOTRUN_TESTS OFF CACHE BOOL "" FORCE)
set(LOOTRUN_BENCH OFF CACHE BOOL "" FORCE)
set(LOOTRUN_DESKTOP OFF)

# Levels and the CLI report errors by exception; wasm's own exceptions are far cheaper than the
# JavaScript emulation.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

# Its clang still takes coroutines from std::experimental (see platform/core/coroutine.hpp) and
# says so on every use.
add_compile_options(-Wno-deprecated-experimental-coroutine)

include(cmake/WebDependencies.cmake)

# Links an executable for node: the real file system, exit code kept.
function(lootrun_node_program target)
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
endfunction()
