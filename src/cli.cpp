// The command line: `quendravil [MAP]`, `--check MAP`, `--help`, `--version`. Everything here
// runs before SDL starts, so that a wrong command line or a broken map ends the program without
// a window ever opening.
#include "cli.h"

#include <cstring>
#include <memory>

#include "worldroom.h"
#include "world.h"
#include "version.h"

static const char usageText[] =
    "Usage: quendravil [MAP]\n"
    "       quendravil --check MAP\n"
    "       quendravil --help | --version\n"
    "Plays QUENDRAVIL in the room of MAP, a Tiled map (.tmx, .tmj or .json); without MAP, in\n"
    "the classroom.\n"
    "  --check MAP  load MAP with its tilesets, templates and pictures without a window, print\n"
    "               every problem, and exit with 0 when there is no error, 2 when there is\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n";

static void setError(CliOptions* opts, const char* what, const char* a, const char* b);

void ParseCommandLine(int argc, char** argv, CliOptions* opts) {
    opts->action = CLI_PLAY;
    opts->map = NULL;
    opts->error[0] = '\0';

    bool help = false;
    bool version = false;
    bool check = false;
    bool optionsEnded = false;
    const char* unknown = NULL;
    const char* secondMap = NULL;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        // A map whose name starts with a dash is given after "--".
        const bool isOption = !optionsEnded && arg[0] == '-' && arg[1] != '\0';
        if (!isOption) {
            if (opts->map == NULL) {
                opts->map = arg;
            } else if (secondMap == NULL) {
                secondMap = arg;
            }
        } else if (strcmp(arg, "--") == 0) {
            optionsEnded = true;
        } else if (strcmp(arg, "--help") == 0) {
            help = true;
        } else if (strcmp(arg, "--version") == 0) {
            version = true;
        } else if (strcmp(arg, "--check") == 0) {
            check = true;
        } else if (unknown == NULL) {
            unknown = arg;
        }
    }

    // A mistyped option is reported even beside --help, so that a script learns of it.
    if (unknown != NULL) {
        setError(opts, "unknown option", unknown, NULL);
    } else if (help) {
        opts->action = CLI_HELP;
    } else if (version) {
        opts->action = CLI_VERSION;
    } else if (secondMap != NULL) {
        setError(opts, "more than one map given:", opts->map, secondMap);
    } else if (check && opts->map == NULL) {
        setError(opts, "--check needs a map", NULL, NULL);
    } else if (opts->map != NULL && strlen(opts->map) >= (size_t)MAP_PATH_CAPACITY) {
        opts->action = CLI_ERROR;
        snprintf(opts->error, sizeof(opts->error),
                 "quendravil: the map's path is longer than %d bytes", MAP_PATH_CAPACITY - 1);
    } else if (check) {
        opts->action = CLI_CHECK;
    }
}

int AnswerCommandLine(const CliOptions* opts, FILE* out, FILE* err) {
    switch (opts->action) {
        case CLI_HELP:
            fputs(usageText, out);
            return CLI_EXIT_OK;
        case CLI_VERSION:
            fprintf(out, "quendravil %s\n", QUENDRAVIL_VERSION);
            return CLI_EXIT_OK;
        case CLI_ERROR:
            fprintf(err, "%s\n", opts->error);
            fputs(usageText, err);
            return CLI_EXIT_USAGE;
        default:
            return CLI_EXIT_OK;
    }
}

int CheckMapCommand(const char* path, FILE* out, FILE* err) {
    // Too large for the stack of every platform's main thread; zero-filled as the loader wants.
    std::unique_ptr<World> world(new World());
    MapReport report;
    const int failed = LoadWorld(path, world.get(), WORLD_MAKER_CHECKS, &report);
    FreeWorld(world.get());
    for (const std::string& line : report.lines) {
        fprintf(err, "%s\n", line.c_str());
    }
    fprintf(out, "%s: %d error%s, %d warning%s\n", path, report.errors,
            report.errors == 1 ? "" : "s", report.warnings, report.warnings == 1 ? "" : "s");
    return failed == 0 && report.errors == 0 ? CLI_EXIT_OK : CLI_EXIT_USAGE;
}

// "quendravil: <what>", then each given argument in double quotes.
static void setError(CliOptions* opts, const char* what, const char* a, const char* b) {
    opts->action = CLI_ERROR;
    int len = snprintf(opts->error, sizeof(opts->error), "quendravil: %s", what);
    const char* args[] = {a, b};
    for (int i = 0; i < 2; i++) {
        if (args[i] != NULL && len >= 0 && (size_t)len < sizeof(opts->error)) {
            const size_t room = sizeof(opts->error) - (size_t)len;
            len += snprintf(opts->error + len, room, "%s\"%s\"", i == 0 ? " " : " and ", args[i]);
        }
    }
}
