/*
 * Passes the process arguments to Main::run and returns its result as the exit status.
 */
#include "Launch/Entry.h"

int main(int argc, char** argv) { return Main::run(argc, argv); }
