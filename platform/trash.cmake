# Emptying the trash of the freedesktop Trash specification, in the home and
# on the other mounted volumes.
add_library(tiko_platform_trash STATIC ${CMAKE_CURRENT_LIST_DIR}/trash.cpp ${CMAKE_CURRENT_LIST_DIR}/trash.h
            ${CMAKE_CURRENT_LIST_DIR}/mounts.cpp ${CMAKE_CURRENT_LIST_DIR}/mounts.h)
target_include_directories(tiko_platform_trash PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_trash PUBLIC tiko_platform tiko_base)
