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
# A level file with a field the game does not have is refused, naming the file and the object.
if(Python3_Interpreter_FOUND)
  add_test(NAME scenes_bad_level_file
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_scenes.py --check --game $<TARGET_FILE:familyday>
                   --levels ${CMAKE_CURRENT_SOURCE_DIR}/data/levels_bad)
  set_tests_properties(scenes_bad_level_file PROPERTIES
                       PASS_REGULAR_EXPRESSION "levels_bad/level0.json: objects/0 \\(waytobrush\\): GuidePath has no field \"corner\"")
endif()
# A level file's cutscene camera: placed as given, or refused naming the file, object and field.
if(Python3_Interpreter_FOUND)
  add_test(NAME scenes_cutscene_camera
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/cutscene_camera_test.py $<TARGET_FILE:familyday>)
  set_tests_properties(scenes_cutscene_camera PROPERTIES TIMEOUT 180)
endif()
# A prop held by a character's bone: an unknown character or bone is refused naming the file,
# the object and the field.
if(Python3_Interpreter_FOUND)
  add_test(NAME scenes_held_props
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/held_props_test.py $<TARGET_FILE:familyday>)
  set_tests_properties(scenes_held_props PROPERTIES TIMEOUT 180)
endif()
# A level's time of day: one of the four, named in the level file; a wrong or missing one is
# refused naming the file and the field.
if(Python3_Interpreter_FOUND)
  set(_times "\"morning\", \"day\", \"evening\", \"night\"")
  set(_expect_bad_time "\"time_of_day\" must be one of ${_times}, not \"dusk\"")
  set(_expect_no_time "\"time_of_day\" must be one of ${_times}, not missing")
  foreach(name bad_time no_time)
    add_test(NAME scenes_level_${name}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_scenes.py --check --game $<TARGET_FILE:familyday>
                     --levels ${CMAKE_CURRENT_SOURCE_DIR}/data/levels_${name})
    set_tests_properties(scenes_level_${name} PROPERTIES
                         PASS_REGULAR_EXPRESSION "levels_${name}/level0.json: ${_expect_${name}}")
  endforeach()
endif()
# Furniture inside the outer walls of the house and the shops: a prop through one is named,
# with the wall, and a level file with one is refused naming the file.
if(Python3_Interpreter_FOUND)
  add_test(NAME scenes_outer_walls
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/outer_walls_test.py $<TARGET_FILE:familyday>)
  set_tests_properties(scenes_outer_walls PROPERTIES TIMEOUT 180)
endif()
