/*
 * Hands the command-line arguments to pc::program_entry and returns its exit code.
 */
#include "app/program_entry.h"

int main(int argc, char** argv) {
    return pc::program_entry(argc, argv);
}
