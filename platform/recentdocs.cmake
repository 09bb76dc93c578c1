# The recently-used documents list of the freedesktop desktops.
add_library(tiko_platform_recentdocs STATIC ${CMAKE_CURRENT_LIST_DIR}/recentdocs.cpp)
target_link_libraries(tiko_platform_recentdocs PUBLIC tiko_platform tiko_base)
