# The settings panel in the real window: tools/settings_window.py presses each control with
# the mouse or the keyboard under a virtual X server and reads back what the store kept.
if(FAMILYDAY_WINDOWED)
  find_program(FD_XVFB_RUN xvfb-run)
  find_program(FD_XDOTOOL xdotool)
  find_package(Python3 COMPONENTS Interpreter)
  if(FD_XVFB_RUN AND FD_XDOTOOL AND Python3_Interpreter_FOUND)
    add_test(NAME settings_window
             COMMAND ${FD_XVFB_RUN} -a -s "-screen 0 1280x720x24" ${Python3_EXECUTABLE}
                     ${CMAKE_SOURCE_DIR}/tools/settings_window.py --game $<TARGET_FILE:familyday>)
    set_tests_properties(settings_window PROPERTIES LABELS "windowed" TIMEOUT 120 RUN_SERIAL TRUE)
  endif()
endif()
