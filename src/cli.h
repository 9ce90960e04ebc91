// The command line: what the program is asked to do (play, check a map, help, version), read
// before anything opens a window, and the answers that end the program without playing.
#pragma once

#include <cstdio>

typedef enum CliAction {
    CLI_PLAY = 0,    // play, in the map's room or, without one, the classroom
    CLI_CHECK = 1,   // --check MAP: load the map, report, end
    CLI_HELP = 2,    // --help: the usage on standard output, end
    CLI_VERSION = 3, // --version: "quendravil <version>" on standard output, end
    CLI_ERROR = 4,   // a line saying what is wrong and the usage on standard error, end
} CliAction;

enum {
    CLI_EXIT_OK = 0,     // help, version, or a map checked without errors
    CLI_EXIT_USAGE = 2,  // a wrong command line, or a map with errors
    CLI_ERROR_SIZE = 512 // bytes of CliOptions.error, its NUL included
};

typedef struct CliOptions {
    CliAction action;
    const char* map;            // the map argument, or NULL; points into argv
    char error[CLI_ERROR_SIZE]; // CLI_ERROR: the line that says what is wrong, without newline
} CliOptions;

// Reads argv[1..argc-1] into *opts.
void ParseCommandLine(int argc, char** argv, CliOptions* opts);
// Prints what an action that ends the program prints (help, version, error) and gives its exit
// code. CLI_PLAY and CLI_CHECK print nothing here and give CLI_EXIT_OK.
int AnswerCommandLine(const CliOptions* opts, FILE* out, FILE* err);
// --check: loads the map with everything it names, without a window; every problem goes to err
// and the count of errors and warnings to out. CLI_EXIT_OK, or CLI_EXIT_USAGE with errors.
int CheckMapCommand(const char* path, FILE* out, FILE* err);
