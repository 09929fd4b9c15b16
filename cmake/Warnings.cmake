# Warnings as errors for the project's own targets only; third-party headers come in as SYSTEM.
# GCC 12's optimiser reports -Wrestrict inside std::string (GCC bug 105329) and -Wnull-dereference
# on paths it invents while inlining, so release builds leave those two out; the sanitizer test
# build keeps -Wnull-dereference.
function(lootrun_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                             -Wimplicit-fallthrough -Werror
                                             $<$<CONFIG:Debug>:-Wnull-dereference>
                                             $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()
