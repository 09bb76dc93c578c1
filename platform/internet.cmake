# Internet transfers over HTTPS, waited for in an event loop.
add_library(tiko_platform_internet STATIC ${CMAKE_CURRENT_LIST_DIR}/internet.cpp ${CMAKE_CURRENT_LIST_DIR}/internet.h)
target_include_directories(tiko_platform_internet PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_internet PUBLIC tiko_platform Qt6::Network)
