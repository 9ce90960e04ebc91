// Program entry: reads the command line, finds the engine's data, starts SDL, owns the one
// game-state record, runs the frame loop until the quit flag is raised, and reports any failed
// step on standard error.
#include "main.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include <SDL.h>

#include "bitflag.h"
#include "cli.h"
#include "datadir.h"
#include "game.h"
#include "installdirs.h"
#include "pictures.h"
#include "statusflag.h"

enum : Uint32 {
    // Every subsystem but audio, without SDL's event thread: the game has no sound, and starting
    // the audio on a machine without a sound device only fills the console with its failures.
    // A game with sound starts SDL_INIT_AUDIO as well.
    SDL_INIT_GAME_SUBSYSTEMS = 0x0000FFFF & ~(Uint32)SDL_INIT_AUDIO,
};

// Where the executable lies, which each platform finds its own way: its folder into exeDir,
// false when it cannot be known. The browser has none: its data is its packed root.
#ifndef __EMSCRIPTEN__
static bool findExeFolder(char* exeDir, size_t cap);
#endif
// The desktop loop; the browser runs the frames itself (webFrame).
[[maybe_unused]] static int runGame(int argc, char** argv);
static bool takeCommandLine(GameState* state, int argc, char** argv, int* exitCode);
#ifndef __EMSCRIPTEN__
static bool findData(void);
#endif
static bool startGame(GameState* state, int* err);
static void endGame(GameState* state);

int logError(int err, const char* callerFn) {
    fprintf(stderr, "WARNING: %s returned error: `%s`\n", callerFn, SDL_GetError());
    return err;
}

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

enum {
    WIN_EXIT_USAGE = 2,           // as the command line's other errors
    WIN_BOX_TEXT_CAPACITY = 4096, // bytes of the error lines a message box shows
};

// Standard error with nowhere to go (started from Explorer): its lines are kept in a file of
// its own, so that a failed start can show them in a message box.
static bool errorsKept = false;
static wchar_t keptErrorsPath[MAX_PATH + 1];

static void setUpConsole(void);
static bool reopenStream(FILE* stream, int fd, const wchar_t* path, const wchar_t* mode);
static bool argumentsFromCommandLine(std::vector<std::string>* args);
static void showKeptErrors(int err);

// The process's own command line, not lpCmdLine: it is taken whole in UTF-16, so that a path
// the ANSI code page cannot hold is refused with a clear line rather than opened as another.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd) {
    (void)hInstance;
    (void)hPrevInstance;
    (void)lpCmdLine;
    (void)nShowCmd;
    setUpConsole();
    std::vector<std::string> args;
    int err = WIN_EXIT_USAGE;
    if (argumentsFromCommandLine(&args)) {
        std::vector<char*> argv(args.size() + 1, NULL);
        for (size_t i = 0; i < args.size(); i++) {
            argv[i] = args[i].data();
        }
        err = runGame((int)args.size(), argv.data());
    }
    showKeptErrors(err);
    return err;
}

static bool usableHandle(DWORD which) {
    HANDLE h = GetStdHandle(which);
    if (h == NULL || h == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD type = GetFileType(h);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// A program of the GUI subsystem gets no console: from cmd or PowerShell its output, unless
// redirected, is written to the console it was started from. The C runtime has no line
// buffering (it takes _IOLBF as full buffering), so both streams are unbuffered: each line
// reaches a console, file or pipe when it is printed, and stdout's and stderr's in order.
static void setUpConsole(void) {
    bool outUsable = usableHandle(STD_OUTPUT_HANDLE);
    bool errUsable = usableHandle(STD_ERROR_HANDLE);
    if ((!outUsable || !errUsable) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!outUsable) {
            reopenStream(stdout, 1, L"CONOUT$", L"w");
        }
        if (!errUsable && reopenStream(stderr, 2, L"CONOUT$", L"w")) {
            errUsable = true;
        }
    }
    if (!errUsable) {
        wchar_t dir[MAX_PATH + 1] = {0};
        DWORD len = GetTempPathW(MAX_PATH + 1, dir);
        if (len > 0 && len <= MAX_PATH && GetTempFileNameW(dir, L"qdv", 0, keptErrorsPath) != 0 &&
            reopenStream(stderr, 2, keptErrorsPath, L"w+")) {
            errorsKept = true;
        }
    }
    setvbuf(stdout, NULL, _IONBF, 0);
    setvbuf(stderr, NULL, _IONBF, 0);
}

// A program started without standard handles has streams tied to no descriptor, which the C
// runtime refuses to reopen; such a stream is first tied to its usual descriptor.
static bool reopenStream(FILE* stream, int fd, const wchar_t* path, const wchar_t* mode) {
    if (_fileno(stream) < 0) {
        stream->_file = fd;
    }
    return _wfreopen(path, mode, stream) != NULL;
}

// text in the ANSI code page, false when a character has no place in it; *out is then written
// with the code page's default character in its place, to be shown.
static bool toAnsi(const wchar_t* text, std::string* out) {
    BOOL lost = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, NULL, 0, NULL, &lost);
    if (n <= 0) {
        out->clear();
        return false;
    }
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, s.data(), n, NULL, &lost);
    s.resize((size_t)n - 1);
    *out = s;
    return lost == FALSE;
}

// The game's arguments in the ANSI code page, which its file functions take; every argument
// that is not an option is a map's path, made absolute against the folder the game was started
// in, so that its lines name the map wherever the game was started from.
static bool argumentsFromCommandLine(std::vector<std::string>* args) {
    int argc = 0;
    wchar_t** argvW = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argvW == NULL) {
        fprintf(stderr, "quendravil: the command line could not be read\n");
        return false;
    }
    bool ok = true;
    for (int i = 0; i < argc && ok; i++) {
        std::wstring arg = argvW[i];
        if (i > 0 && !arg.empty() && arg[0] != L'-') {
            DWORD n = GetFullPathNameW(arg.c_str(), 0, NULL, NULL);
            std::wstring full(n, L'\0');
            if (n > 0 && GetFullPathNameW(arg.c_str(), n, full.data(), NULL) == n - 1) {
                full.resize(n - 1);
                arg = full;
            }
        }
        std::string ansi;
        if (toAnsi(arg.c_str(), &ansi)) {
            args->push_back(ansi);
        } else if (i == 0) {
            args->push_back("quendravil"); // only named in messages
        } else {
            fprintf(stderr,
                    "quendravil: %s: the path has characters that the ANSI code page (%u) "
                    "cannot hold; move or rename the file\n",
                    ansi.c_str(), (unsigned)GetACP());
            ok = false;
        }
    }
    LocalFree(argvW);
    return ok;
}

// The exe's own folder, where the unpacked zip keeps the engine's data; a folder that the ANSI
// code page cannot hold is not searched.
static bool findExeFolder(char* exeDir, size_t cap) {
    wchar_t exe[MAX_PATH + 1] = {0};
    DWORD n = GetModuleFileNameW(NULL, exe, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) {
        return false;
    }
    wchar_t* slash = wcsrchr(exe, L'\\');
    if (slash == NULL) {
        return false;
    }
    *slash = L'\0';
    std::string ansi;
    if (!toAnsi(exe, &ansi) || ansi.size() + 1 > cap) {
        return false;
    }
    memcpy(exeDir, ansi.c_str(), ansi.size() + 1);
    return true;
}

// After a failed start from Explorer: the error lines, which no console showed, in a message
// box; the file that kept them is removed once the box is closed.
static void showKeptErrors(int err) {
    if (!errorsKept) {
        return;
    }
    static char text[WIN_BOX_TEXT_CAPACITY];
    size_t len = 0;
    if (err != 0 && fseek(stderr, 0, SEEK_SET) == 0) {
        len = fread(text, 1, sizeof(text) - 1, stderr);
    }
    text[len] = '\0';
    if (len > 0) {
        MessageBoxA(NULL, text, "QUENDRAVIL", MB_OK | MB_ICONERROR);
    }
    fclose(stderr);
    DeleteFileW(keptErrorsPath);
}
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>

// Tells the page that the game has ended, with the last frame's result (web/web_sdl.js).
extern "C" void webGameEnded(int result);
// Tells the page that the game did not start, with its exit code; the page shows the lines
// written to standard error (web/web_sdl.js).
extern "C" void webGameNotStarted(int result);

// A page may not block: the browser calls the frame every TICK_RATE milliseconds instead of the
// frame sleeping out its period, and the loop ends by being cancelled.
static void webFrame(void* arg) {
    GameState* state = (GameState*)arg;
    int err = stepFrame(state);
    if (err != 0) {
        logError(err, "UpdateDrawFrame");
    }
    if (CheckFlag(state->statusFlags, STATUS_QUIT)) {
        emscripten_cancel_main_loop();
        endGame(state);
        // There is no process to exit: the page says that the game has ended.
        webGameEnded(err);
    }
}

// The page passes its room (index.html?room=PATH) as the one argument, relative to the packed
// files' root, which is the working folder.
int main(int argc, char** argv) {
    static GameState state; // zero-filled, and alive for as long as the page runs the game
    int err = 0;
    if (!takeCommandLine(&state, argc, argv, &err) || !startGame(&state, &err)) {
        webGameNotStarted(err);
        return err;
    }
    emscripten_set_main_loop_arg(webFrame, &state, 0, 0);
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, TICK_RATE);
    return 0;
}
#else
#include <climits>

// The executable's folder from /proc/self/exe, symbolic links resolved: the build folder, or an
// installed prefix's libexec/quendravil/.
static bool findExeFolder(char* exeDir, size_t cap) {
    char exe[PATH_MAX] = {0};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0 || (size_t)n >= sizeof(exe) - 1) {
        return false;
    }
    exe[n] = '\0';
    char* slash = strrchr(exe, '/');
    if (slash == NULL || (size_t)(slash - exe) + 1 > cap) {
        return false;
    }
    *slash = '\0';
    snprintf(exeDir, cap, "%s", exe[0] != '\0' ? exe : "/");
    return true;
}

int main(int argc, char** argv) {
    // Each line reaches a pipe or a file when it is printed, not when a buffer fills.
    setvbuf(stdout, NULL, _IOLBF, BUFSIZ);
    setvbuf(stderr, NULL, _IOLBF, BUFSIZ);
    return runGame(argc, argv);
}
#endif

static int runGame(int argc, char** argv) {
    static GameState state; // zero-filled, and too large to want on the stack
    int err = 0;
    if (!takeCommandLine(&state, argc, argv, &err)) {
        return err;
    }
    if (!startGame(&state, &err)) {
        return err;
    }
    while (!CheckFlag(state.statusFlags, STATUS_QUIT)) {
        err = UpdateDrawFrame(&state);
        if (err != 0) {
            logError(err, "UpdateDrawFrame");
        }
    }
    endGame(&state);
    return err;
}

// What the command line asks for, before SDL starts: help, version, a wrong command line and
// --check end the program here (false, with *exitCode); a map to play is read and checked
// here, so that a broken one ends the program with its lines alone and no window.
static bool takeCommandLine(GameState* state, int argc, char** argv, int* exitCode) {
    CliOptions opts = {};
    ParseCommandLine(argc, argv, &opts);
    *exitCode = AnswerCommandLine(&opts, stdout, stderr);
#ifndef __EMSCRIPTEN__
    // The browser's data is its packed root, which is its working directory.
    if ((opts.action == CLI_CHECK || opts.action == CLI_PLAY) && !findData()) {
        *exitCode = CLI_EXIT_USAGE;
        return false;
    }
#endif
    if (opts.action == CLI_CHECK) {
        *exitCode = CheckMapCommand(opts.map, stdout, stderr);
    }
    if (opts.action != CLI_PLAY) {
        return false;
    }
    if (opts.map != NULL && (SetGameMap(state, opts.map) != 0 || LoadGameMap(state) != 0)) {
        *exitCode = CLI_EXIT_USAGE;
        return false;
    }
    return true;
}

// The engine's pictures: in the working directory when it holds them, as the game always read
// them, otherwise beside the executable (the build folder, the unpacked zip) or in an installed
// prefix's data folder; a map's path stays relative to the working directory wherever the data
// lies, so the game never moves. False, with the line that says where they were looked for,
// when no folder holds them.
#ifndef __EMSCRIPTEN__
static bool findData(void) {
    static DataDirSearch search; // large, and needed once
    static char cwd[DATADIR_CAPACITY];
    static char exeDir[DATADIR_CAPACITY];
    const bool haveCwd = getcwd(cwd, sizeof(cwd)) != NULL;
    const bool haveExe = findExeFolder(exeDir, sizeof(exeDir));
#ifdef _WIN32
    const char* exeToData = NULL; // the zip keeps the data beside the exe
#else
    const char* exeToData = INSTALL_EXE_TO_DATA;
#endif
    PlanDataDirSearch(haveCwd ? cwd : NULL, haveExe ? exeDir : NULL, exeToData, &search);
    char root[DATADIR_CAPACITY] = "";
    if (FindDataDir(&search, root, sizeof(root)) != 0) {
        ReportDataDirNowhere(&search, PictureTablePath(PICTURE_CORNER_TILES), stderr);
        return false;
    }
    SetDataRoot(root);
    return true;
}
#endif

// SDL and the game's start-up; false, with everything released and *err the exit code, when
// there is nothing a frame could draw into.
static bool startGame(GameState* state, int* err) {
    *err = SDL_Init(SDL_INIT_GAME_SUBSYSTEMS);
    if (*err != 0) {
        logError(*err, "SDL_Init in main");
        return false;
    }
    *err = InitGame(state);
    if (*err != 0) {
        logError(*err, "InitGame");
    }
    if (state->screen == NULL || state->vScreen240 == NULL || state->vScreen480 == NULL) {
        endGame(state);
        *err = *err != 0 ? *err : 1;
        return false;
    }
    return true;
}

static void endGame(GameState* state) {
    FreeGame(state);
    SDL_Quit();
}
