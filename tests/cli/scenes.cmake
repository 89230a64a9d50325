# The generated scene files are what tools/gen_scenes.py makes from its sources and the
# game's day table: fails when someone edited a source and did not run it again.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME scenes_up_to_date
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_scenes.py --check --game $<TARGET_FILE:familyday>)
  set_tests_properties(scenes_up_to_date PROPERTIES TIMEOUT 120)
endif()
add_test(NAME cli_dump_day COMMAND familyday --dump-day -)
set_tests_properties(cli_dump_day PROPERTIES PASS_REGULAR_EXPRESSION "\"step\": \"brushend\"")
