# The first thing a newcomer runs: the whole day, headless, from an empty data folder.
add_test(NAME autoplay_whole_day COMMAND familyday --headless --autoplay --quiet)
set_tests_properties(autoplay_whole_day PROPERTIES PASS_REGULAR_EXPRESSION "autoplay done: 10 of 10 levels" TIMEOUT 300)
