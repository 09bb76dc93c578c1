# What a D-Bus error answer means, by its name, for every service that asks.
add_library(tiko_platform_dbuserrors STATIC ${CMAKE_CURRENT_LIST_DIR}/dbuserrors.cpp ${CMAKE_CURRENT_LIST_DIR}/dbuserrors.h)
target_include_directories(tiko_platform_dbuserrors PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_dbuserrors PUBLIC Qt6::DBus)
