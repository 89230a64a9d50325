/*
 * Passes the command line to run_main and returns its exit status.
 */
#include "app/main.hpp"

int main(int argc, char** argv) { return fd::app::run_main(argc, argv); }
