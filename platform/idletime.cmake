# How long the user has been idle: the X server's screen-saver extension, the
# desktop's screen-saver service, logind's idle hint.
add_library(tiko_platform_idletime STATIC ${CMAKE_CURRENT_LIST_DIR}/idletime.cpp ${CMAKE_CURRENT_LIST_DIR}/idletime.h)
target_link_libraries(tiko_platform_idletime PUBLIC tiko_platform Qt6::DBus PRIVATE X11::X11 X11::Xss)
