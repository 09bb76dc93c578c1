# The end of the user's session for programs that run until it ends.
add_library(tiko_platform_sessionwatch STATIC ${CMAKE_CURRENT_LIST_DIR}/sessionwatch.cpp ${CMAKE_CURRENT_LIST_DIR}/sessionwatch.h)
target_include_directories(tiko_platform_sessionwatch PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_sessionwatch PUBLIC tiko_platform Qt6::DBus)
