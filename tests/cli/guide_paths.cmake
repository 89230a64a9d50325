# The level files' guide paths go through the middle of every doorway they pass and never
# turn back on themselves (tools/guide_path_check.py).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME guide_paths COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/guide_path_check.py
                                    --scenes ${CMAKE_SOURCE_DIR}/scenes)
  set_tests_properties(guide_paths PROPERTIES LABELS "scenes" TIMEOUT 60)
endif()
