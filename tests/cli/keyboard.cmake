# A person's play by keyboard: each level in the real window under a virtual X server, keys
# sent with xdotool, until the level-complete panel shows (tools/keyboard_playthrough.sh).
# Every level is played closed-loop from the game's pose trace (tools/closed_loop.py): whoever
# is steered walks along the guide path on show, the car is driven along it, the keys are let
# go while a cutscene plays. Run alone (RUN_SERIAL): a busy machine slows the frames. Opt-in,
# as they take minutes: cmake -DFAMILYDAY_KEYBOARD_TEST=ON, then ctest -L keyboard (or run the
# script itself).
option(FAMILYDAY_KEYBOARD_TEST "Add the keyboard playthroughs of the levels to CTest" OFF)
if(FAMILYDAY_WINDOWED AND FAMILYDAY_KEYBOARD_TEST)
  find_program(FD_XVFB_RUN_KB xvfb-run)
  find_program(FD_XDOTOOL xdotool)
  find_program(FD_XWD xwd)
  if(FD_XVFB_RUN_KB AND FD_XDOTOOL AND FD_XWD)
    # keyboard_levelN, with a timeout in seconds well above the level's play.
    function(fd_keyboard_level level timeout)
      add_test(NAME keyboard_level${level}
               COMMAND ${CMAKE_SOURCE_DIR}/tools/keyboard_playthrough.sh --game $<TARGET_FILE:familyday>
                       --level ${level})
      set_tests_properties(keyboard_level${level} PROPERTIES LABELS "windowed;keyboard" TIMEOUT ${timeout}
                                                             RUN_SERIAL TRUE)
    endfunction()
    fd_keyboard_level(0 400)
    fd_keyboard_level(1 400)
    fd_keyboard_level(2 450)
    fd_keyboard_level(3 450)
    fd_keyboard_level(4 450)
    fd_keyboard_level(5 400)
    fd_keyboard_level(6 450)
    fd_keyboard_level(7 450)
    fd_keyboard_level(8 450)
    fd_keyboard_level(9 400)
  else()
    message(STATUS "xvfb-run, xdotool or xwd not found: the keyboard playthrough tests are left out")
  endif()
endif()
