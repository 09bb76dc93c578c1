# The typed value store in place of the registry (machine and user scopes).
add_library(tiko_platform_registry STATIC ${CMAKE_CURRENT_LIST_DIR}/registry.cpp)
target_link_libraries(tiko_platform_registry PUBLIC tiko_platform tiko_base)
