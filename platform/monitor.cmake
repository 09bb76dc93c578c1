# Monitor power through X11 DPMS.
add_library(tiko_platform_monitor STATIC ${CMAKE_CURRENT_LIST_DIR}/monitor.cpp ${CMAKE_CURRENT_LIST_DIR}/monitor.h)
target_include_directories(tiko_platform_monitor PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_monitor PUBLIC tiko_platform PRIVATE X11::X11 X11::Xext)
