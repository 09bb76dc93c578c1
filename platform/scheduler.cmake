# The task scheduler: an interface, a fake for tests and the backend on
# systemd user timers: its systemctl runner, its unit files (reading,
# writing, names and Exec lines), its calendar expressions and the
# scheduler itself.
add_library(tiko_platform_scheduler STATIC
  ${CMAKE_CURRENT_LIST_DIR}/scheduler.cpp ${CMAKE_CURRENT_LIST_DIR}/scheduler.h
  ${CMAKE_CURRENT_LIST_DIR}/scheduler_fake.cpp ${CMAKE_CURRENT_LIST_DIR}/scheduler_fake.h
  ${CMAKE_CURRENT_LIST_DIR}/scheduler_systemd.cpp ${CMAKE_CURRENT_LIST_DIR}/scheduler_systemd.h
  ${CMAKE_CURRENT_LIST_DIR}/systemd_runner.cpp ${CMAKE_CURRENT_LIST_DIR}/systemd_runner.h
  ${CMAKE_CURRENT_LIST_DIR}/systemd_units.cpp ${CMAKE_CURRENT_LIST_DIR}/systemd_units.h
  ${CMAKE_CURRENT_LIST_DIR}/systemd_calendar.cpp ${CMAKE_CURRENT_LIST_DIR}/systemd_calendar.h)
target_include_directories(tiko_platform_scheduler PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tiko_platform_scheduler PUBLIC tiko_platform tiko_platform_idletime tiko_base)
