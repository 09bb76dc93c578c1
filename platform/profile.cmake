# Profile (INI) files with the classic read and write semantics.
add_library(tiko_platform_profile STATIC ${CMAKE_CURRENT_LIST_DIR}/profile.cpp)
target_include_directories(tiko_platform_profile PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_profile PUBLIC tiko_platform tiko_base)
