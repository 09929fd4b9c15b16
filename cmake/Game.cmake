# The game logic: one library over the subsystem folders. The folders stand on floors (see
# docs/ARCHITECTURE.md, held by tests/layout/game_floors_test.cpp): a lower folder owns the small
# interfaces an upper one implements, and one link unit keeps the registration hooks together.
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
