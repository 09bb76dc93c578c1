# Removable drives and their volumes: UDisks2 on the system bus.
add_library(tiko_platform_removable STATIC ${CMAKE_CURRENT_LIST_DIR}/removable.cpp ${CMAKE_CURRENT_LIST_DIR}/removable.h)
target_include_directories(tiko_platform_removable PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_removable PUBLIC tiko_platform Qt6::DBus PRIVATE tiko_platform_dbuserrors)
