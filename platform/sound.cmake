# Wave files played through libcanberra.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
add_library(tiko_platform_sound STATIC ${CMAKE_CURRENT_LIST_DIR}/sound.cpp ${CMAKE_CURRENT_LIST_DIR}/sound.h)
target_link_libraries(tiko_platform_sound PUBLIC tiko_platform tiko_base PRIVATE PkgConfig::CANBERRA)
