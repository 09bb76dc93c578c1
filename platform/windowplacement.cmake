# Topmost band and attention: EWMH window states on X11, Qt elsewhere.
add_library(tiko_platform_windowplacement STATIC
  ${CMAKE_CURRENT_LIST_DIR}/windowplacement.cpp ${CMAKE_CURRENT_LIST_DIR}/windowplacement.h)
target_link_libraries(tiko_platform_windowplacement PUBLIC tiko_platform PRIVATE X11::X11)
