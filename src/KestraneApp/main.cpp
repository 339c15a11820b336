/*
 * Hands the command line to run_program and returns its exit status.
 */
#include "Program_entry.h"

int main(int argc, char** argv) { return QV::run_program(argc, argv); }
