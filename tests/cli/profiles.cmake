# The whole day under each ad profile: the same instructions, completions and stored keys as
# with `fill`; only the ad events differ. Skipped in sanitizer builds (five whole days there
# are slow, and the autoplay itself runs under them in CI).
if(NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME ads_profiles_same_day
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/compare_profiles.py $<TARGET_FILE:familyday>)
    set_tests_properties(ads_profiles_same_day PROPERTIES TIMEOUT 900 LABELS cli)
  endif()
endif()
