# The committed models (assets/): they follow the asset contract, the checker catches each way
# they can break it, and they are what the scripts under tools/assets build today. The last
# test rebuilds them with Blender into a temporary folder and compares byte for byte; it is
# skipped, saying so, where Blender is not installed (`make assets` installs it).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME assets_contract
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/assets/check_assets.py ${CMAKE_SOURCE_DIR}/assets)
  add_test(NAME assets_checker
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/assets/test_check_assets.py)
  add_test(NAME assets_current
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/assets/build.py --check)
  set_tests_properties(assets_contract assets_checker assets_current PROPERTIES LABELS "assets")
  set_tests_properties(assets_current PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
