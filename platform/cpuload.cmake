# Processor load per physical package, sampled from /proc/stat.
add_library(tiko_platform_cpuload STATIC ${CMAKE_CURRENT_LIST_DIR}/cpuload.cpp ${CMAKE_CURRENT_LIST_DIR}/cpuload.h)
target_link_libraries(tiko_platform_cpuload PUBLIC tiko_platform tiko_base)
