# The scene validator over the real build list.
add_test(NAME validate_scenes COMMAND familyday --validate)
