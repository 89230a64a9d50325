# Bad input and hard limits on the real executable: broken, missing and special scene files,
# values out of range, too few file descriptors, a trace aimed at the settings store or a
# full disk, a lost summary, bad flags, SIGINT and SIGTERM.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  foreach(case broken_first_scene missing_scene_in_build fifo_scene dev_zero_scene out_of_range_value
               few_file_descriptors trace_at_the_store trace_write_error lost_summary bad_command_line sigint
               sigterm early_error_leaves_no_folder)
    # With four descriptors the sanitizers' own runtime cannot start (it opens files before
    # the game does), so that case is left to the release build.
    if(case STREQUAL "few_file_descriptors" AND CMAKE_CXX_FLAGS MATCHES "sanitize")
      continue()
    endif()
    add_test(NAME bad_input_${case}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/bad_input_check.py $<TARGET_FILE:familyday>
                     ${CMAKE_SOURCE_DIR}/scenes ${case})
    set_tests_properties(bad_input_${case} PROPERTIES TIMEOUT 300 LABELS cli)
  endforeach()
endif()
