# The executable's own answers.
add_test(NAME cli_help COMMAND familyday --help)
set_tests_properties(cli_help PROPERTIES PASS_REGULAR_EXPRESSION "--autoplay")
add_test(NAME cli_bad_flag COMMAND familyday --no-such-flag)
set_tests_properties(cli_bad_flag PROPERTIES WILL_FAIL TRUE)
