# Whether a screen saver runs, and whether it locks: the desktop's service
# over D-Bus, a stand-alone saver's state on the root window, else the X
# server's screen-saver extension.
add_library(tiko_platform_screensaverstate STATIC
  ${CMAKE_CURRENT_LIST_DIR}/screensaverstate.cpp ${CMAKE_CURRENT_LIST_DIR}/screensaverstate.h)
target_link_libraries(tiko_platform_screensaverstate PUBLIC tiko_platform Qt6::DBus PRIVATE X11::X11 X11::Xss)
