# The notification-area icon: StatusNotifierItem hosts and XEmbed trays.
add_library(tiko_platform_notifyicon STATIC ${CMAKE_CURRENT_LIST_DIR}/notifyicon.cpp ${CMAKE_CURRENT_LIST_DIR}/notifyicon.h)
target_include_directories(tiko_platform_notifyicon PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_notifyicon PUBLIC tiko_platform Qt6::DBus PRIVATE X11::X11)
