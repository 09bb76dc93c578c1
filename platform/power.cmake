# Log off, lock, shut down, restart and sleep: the desktop's session manager
# for the normal session ends, systemd-logind for the rest.
add_library(tiko_platform_power STATIC ${CMAKE_CURRENT_LIST_DIR}/power.cpp ${CMAKE_CURRENT_LIST_DIR}/power.h
            ${CMAKE_CURRENT_LIST_DIR}/desktoppower.cpp ${CMAKE_CURRENT_LIST_DIR}/desktoppower.h)
target_include_directories(tiko_platform_power PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_power PUBLIC tiko_platform tiko_platform_screensaverstate Qt6::DBus
                      PRIVATE tiko_platform_dbuserrors)
