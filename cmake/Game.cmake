# The game logic: one library over the subsystem folders. The subsystems call each other
# (the manager initialises leaders, leaders dispatch carriers, pits credit the manager), so they
# form one link unit; the folders keep them apart for people, not for the linker.
set(LOOTRUN_GAME_DIRS match crowd carry ai upgrades city ui support)
set(LOOTRUN_GAME_SOURCES "")
foreach(dir ${LOOTRUN_GAME_DIRS})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND LOOTRUN_GAME_SOURCES ${dir_sources})
endforeach()
add_library(lr_game STATIC ${LOOTRUN_GAME_SOURCES})
target_include_directories(lr_game PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(lr_game PUBLIC lr_platform)
lootrun_warnings(lr_game)
