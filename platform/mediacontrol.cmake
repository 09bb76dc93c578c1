# The media-control command strings for drive doors, on the CD-ROM ioctls.
add_library(tiko_platform_mediacontrol STATIC ${CMAKE_CURRENT_LIST_DIR}/mediacontrol.cpp)
target_link_libraries(tiko_platform_mediacontrol PUBLIC tiko_platform)
