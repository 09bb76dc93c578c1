# Window transparency: the layered style and alpha kept in our own state, the
# window's opacity following them.
add_library(tiko_platform_windoweffects STATIC
  ${CMAKE_CURRENT_LIST_DIR}/windoweffects.cpp ${CMAKE_CURRENT_LIST_DIR}/windoweffects.h)
target_link_libraries(tiko_platform_windoweffects PUBLIC tiko_platform)
