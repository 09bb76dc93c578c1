# The desktop's secret store (freedesktop Secret Service through secret-tool).
add_library(tiko_platform_secretstore STATIC ${CMAKE_CURRENT_LIST_DIR}/secretstore.cpp)
target_link_libraries(tiko_platform_secretstore PUBLIC tiko_platform)
