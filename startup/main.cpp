/*
 * Hands the process arguments to velk_main and returns its result as the exit status.
 */
#include "startup/startup.h"

int main(int argc, char** argv) { return velk_main(argc, argv); }
