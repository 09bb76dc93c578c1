# Starting the screen saver: org.freedesktop.ScreenSaver, else xdg-screensaver,
# else the X server's own screen saver.
add_library(tiko_platform_screensaver STATIC ${CMAKE_CURRENT_LIST_DIR}/screensaver.cpp ${CMAKE_CURRENT_LIST_DIR}/screensaver.h)
target_include_directories(tiko_platform_screensaver PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_screensaver PUBLIC tiko_platform Qt6::DBus PRIVATE tiko_platform_dbuserrors X11::X11 X11::Xss)
