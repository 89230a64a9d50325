# Progress across runs of the executable: a full disk, replaying a level after the day, and
# two games on one data folder.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  foreach(case full_disk replay two_instances)
    add_test(NAME progress_${case}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/progress_check.py $<TARGET_FILE:familyday> ${case})
    set_tests_properties(progress_${case} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77 LABELS cli)
  endforeach()
endif()
