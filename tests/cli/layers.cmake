# The layers of the source tree: every #include points down (tools/check_layers.py), and
# the checker itself finds the wrong arrows of a small tree.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME layers COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py
         --root ${CMAKE_SOURCE_DIR})
set_tests_properties(layers PROPERTIES LABELS "layers")
add_test(NAME layers_checker COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/check_layers_test.py)
set_tests_properties(layers_checker PROPERTIES LABELS "layers")
