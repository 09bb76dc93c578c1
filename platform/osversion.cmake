# The operating-system version record that version checks read.
add_library(tiko_platform_osversion STATIC ${CMAKE_CURRENT_LIST_DIR}/osversion.cpp ${CMAKE_CURRENT_LIST_DIR}/osversion.h)
target_include_directories(tiko_platform_osversion PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_osversion PUBLIC tiko_platform)
