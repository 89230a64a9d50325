# The conventions of the source tree: every #include points down (tools/check_layers.py),
# and the checkers themselves find the faults of a small tree.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME layers COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py
         --root ${CMAKE_SOURCE_DIR})
set_tests_properties(layers PROPERTIES LABELS "layers")
add_test(NAME layers_checker COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/check_layers_test.py)
set_tests_properties(layers_checker PROPERTIES LABELS "layers")

# The format checker itself (the tree's own check runs from .ci/run once the tree is laid out).
find_program(FD_CLANG_FORMAT NAMES clang-format-14 clang-format)
if(FD_CLANG_FORMAT)
  add_test(NAME format_checker COMMAND sh ${CMAKE_SOURCE_DIR}/tests/tools/check_format_test.sh)
  set_tests_properties(format_checker PROPERTIES LABELS "layers")
endif()
