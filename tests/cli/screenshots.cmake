# The windowed game under a virtual X server (xvfb, installed by scripts/install-deps):
# screenshots of the splash, the main menu, the level selection and a level in progress, each
# checked to be a real picture with the screen's own UI colours; and the render tests, which
# skip without a display, run with one.
if(FAMILYDAY_WINDOWED)
  find_program(FD_XVFB_RUN xvfb-run)
  find_package(Python3 COMPONENTS Interpreter)
  if(FD_XVFB_RUN AND Python3_Interpreter_FOUND)
    set(_fd_xvfb ${FD_XVFB_RUN} -a -s "-screen 0 1280x720x24")
    add_test(NAME screenshots
             COMMAND ${_fd_xvfb} ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/screenshot_check.py
                     --game $<TARGET_FILE:familyday>)
    set_tests_properties(screenshots PROPERTIES LABELS "windowed" TIMEOUT 600 RUN_SERIAL TRUE)
    # The window paces its frames to the game's 60 fps (no vsync under xvfb): never faster,
    # whatever the machine; --stats reports the work of a frame and the rate achieved.
    add_test(NAME window_frame_pacing
             COMMAND ${_fd_xvfb} $<TARGET_FILE:familyday> --memory-store --quiet --size 640x360 --frames 150 --stats)
    set_tests_properties(window_frame_pacing PROPERTIES LABELS "windowed" TIMEOUT 120
                         PASS_REGULAR_EXPRESSION "frame rate: ([0-9]|[1-5][0-9]|6[0-2])\\.[0-9] fps achieved")
    if(TARGET test_render)
      add_test(NAME render_under_xvfb COMMAND ${_fd_xvfb} $<TARGET_FILE:test_render>)
      set_tests_properties(render_under_xvfb PROPERTIES LABELS "windowed;render" TIMEOUT 300
                           FAIL_REGULAR_EXPRESSION "SKIPPED \\] RenderSmokeTest")
    endif()
  else()
    message(STATUS "xvfb-run or python3 not found: the screenshot and windowed render tests are left out")
  endif()
endif()
