# The scene validator over the real build list.
add_test(NAME validate_scenes COMMAND familyday --validate)
set_tests_properties(validate_scenes PROPERTIES TIMEOUT 120)
