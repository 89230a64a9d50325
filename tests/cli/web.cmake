# The browser build (make web writes build/web/) in headless Chromium: the fast autoplay of
# the whole day prints the desktop build's summary line, and a level in progress is drawn.
# Both skip (code 77) when Chromium or build/web/ is missing.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  set(_web ${CMAKE_SOURCE_DIR}/build/web)
  add_test(NAME web_autoplay_fast
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web_check.py --web ${_web}
                   --query "autoplay&fast&quiet" --expect "autoplay done: 10 of 10 levels done" --timeout 400)
  set_tests_properties(web_autoplay_fast PROPERTIES LABELS "web" TIMEOUT 450 SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
  add_test(NAME web_level_screenshot
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web_check.py --web ${_web}
                   --query "autoplay&quiet" --screenshot ${CMAKE_BINARY_DIR}/web_level0.png
                   --screenshot-after "[level 0]" --screenshot-at 4 --min-colours 250 --timeout 300)
  set_tests_properties(web_level_screenshot PROPERTIES LABELS "web" TIMEOUT 350 SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
endif()
if(Python3_FOUND)
  # Settings in the page's store outlive reloads, one in the middle of play included.
  add_test(NAME web_settings_persist
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web_check.py --web ${_web} --persistence)
  set_tests_properties(web_settings_persist PROPERTIES LABELS "web" TIMEOUT 700 SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
endif()
