# A person's play by keyboard: levels 0 and 2 in the real window under a virtual X server,
# keys sent with xdotool along the scene's guide paths, until the level-complete panel shows
# (tools/keyboard_playthrough.sh). Run alone: a busy machine slows the frames and the walk.
# Level 0's key holds are timed without looking at the screen, so on a loaded machine the
# walk can miss a spot; it is opt-in (cmake -DFAMILYDAY_KEYBOARD_TEST=ON, or run the script itself).
# Level 2 is driven closed-loop from the game's pose trace (tools/keyboard_drive.py): the car
# steered along the guide paths, the mother walked to the dog and back; about two minutes.
option(FAMILYDAY_KEYBOARD_TEST "Add the keyboard playthroughs of levels 0 and 2 to CTest" OFF)
if(FAMILYDAY_WINDOWED AND FAMILYDAY_KEYBOARD_TEST)
  find_program(FD_XVFB_RUN_KB xvfb-run)
  find_program(FD_XDOTOOL xdotool)
  find_program(FD_XWD xwd)
  if(FD_XVFB_RUN_KB AND FD_XDOTOOL AND FD_XWD)
    add_test(NAME keyboard_level0
             COMMAND ${CMAKE_SOURCE_DIR}/tools/keyboard_playthrough.sh --game $<TARGET_FILE:familyday> --level 0)
    set_tests_properties(keyboard_level0 PROPERTIES LABELS "windowed" TIMEOUT 400 RUN_SERIAL TRUE)
    add_test(NAME keyboard_level2
             COMMAND ${CMAKE_SOURCE_DIR}/tools/keyboard_playthrough.sh --game $<TARGET_FILE:familyday> --level 2)
    set_tests_properties(keyboard_level2 PROPERTIES LABELS "windowed" TIMEOUT 450 RUN_SERIAL TRUE)
  else()
    message(STATUS "xvfb-run, xdotool or xwd not found: the keyboard playthrough test is left out")
  endif()
endif()
