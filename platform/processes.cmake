# Starting command lines as processes that a caller may wait for.
add_library(tiko_platform_processes STATIC ${CMAKE_CURRENT_LIST_DIR}/processes.cpp ${CMAKE_CURRENT_LIST_DIR}/processes.h)
target_include_directories(tiko_platform_processes PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_processes PUBLIC tiko_platform tiko_base)
