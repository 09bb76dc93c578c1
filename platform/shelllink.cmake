# Shell links: freedesktop launchers in the user's desktop, autostart and
# applications folders.
add_library(tiko_platform_shelllink STATIC ${CMAKE_CURRENT_LIST_DIR}/shelllink.cpp ${CMAKE_CURRENT_LIST_DIR}/shelllink.h)
target_include_directories(tiko_platform_shelllink PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_shelllink PUBLIC tiko_platform tiko_base)
