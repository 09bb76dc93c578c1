# Per-user settings by application, section and key (QSettings).
add_library(tiko_platform_usersettings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/usersettings.cpp ${CMAKE_CURRENT_LIST_DIR}/usersettings.h)
target_link_libraries(tiko_platform_usersettings PUBLIC tiko_platform tiko_base)
