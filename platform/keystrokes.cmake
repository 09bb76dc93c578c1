# Synthesised keystrokes through XTest.
add_library(tiko_platform_keystrokes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/keystrokes.cpp ${CMAKE_CURRENT_LIST_DIR}/keystrokes.h)
target_link_libraries(tiko_platform_keystrokes PUBLIC tiko_platform PRIVATE X11::X11 X11::Xtst)
