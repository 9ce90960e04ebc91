// Finds the engine's data folder: the working directory when it holds res-temp/, as the game
// always read it, otherwise the executable's folder or the installed prefix's data folder. The
// search is plain path work and stat(), so that a test can lay out folders and run it.
#include "datadir.h"

#include <cstring>
#include <sys/stat.h>

static const char DATA_MARK[] = "res-temp"; // the folder whose presence marks the data

static char dataRoot[DATADIR_CAPACITY] = "";

static bool isSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// path with "." and ".." steps taken out and repeated separators folded, into out; false when
// it does not fit. A ".." above the root stays at the root. The folders come from the system
// (the working directory, the executable's resolved path), so no step is a symbolic link that a
// lexical ".." would misread.
static bool normalise(const char* path, char* out, size_t cap) {
    size_t len = 0;
    size_t start = 0; // the part kept as it is: a leading separator, or a drive's "C:"
    if (path[0] != '\0' && path[1] == ':') {
        if (cap < 3) {
            return false;
        }
        out[len++] = path[0];
        out[len++] = ':';
        path += 2;
    }
    if (isSeparator(path[0])) {
        if (len + 2 > cap) {
            return false;
        }
        out[len++] = '/';
    }
    start = len;
    const char* p = path;
    while (*p != '\0') {
        while (isSeparator(*p)) {
            p++;
        }
        const char* end = p;
        while (*end != '\0' && !isSeparator(*end)) {
            end++;
        }
        const size_t n = (size_t)(end - p);
        if (n == 0 || (n == 1 && p[0] == '.')) {
            // nothing to add
        } else if (n == 2 && p[0] == '.' && p[1] == '.' && len > start) {
            while (len > start && out[len - 1] != '/') {
                len--;
            }
            if (len > start) {
                len--; // the separator before the step taken out
            }
        } else if (n == 2 && p[0] == '.' && p[1] == '.' && start > 0) {
            // above the root: stays there
        } else {
            const bool sep = len > start;
            if (len + (sep ? 1 : 0) + n + 1 > cap) {
                return false;
            }
            if (sep) {
                out[len++] = '/';
            }
            memcpy(out + len, p, n);
            len += n;
        }
        p = end;
    }
    if (len == 0) {
        out[len++] = '.';
    }
    out[len] = '\0';
    return true;
}

static void addCandidate(DataDirSearch* search, const char* dir, const char* more) {
    if (search->dirsLen >= DATADIR_MAX_CANDIDATES) {
        return;
    }
    char joined[DATADIR_CAPACITY] = "";
    const size_t dirLen = strlen(dir);
    const size_t moreLen = more != NULL ? strlen(more) : 0;
    if (dirLen + 1 + moreLen + 1 > sizeof(joined)) {
        return;
    }
    memcpy(joined, dir, dirLen);
    if (more != NULL) {
        joined[dirLen] = '/';
        memcpy(joined + dirLen + 1, more, moreLen);
        joined[dirLen + 1 + moreLen] = '\0';
    }
    char* slot = search->dirs[search->dirsLen];
    if (!normalise(joined, slot, DATADIR_CAPACITY)) {
        return;
    }
    for (int i = 0; i < search->dirsLen; i++) {
        if (strcmp(search->dirs[i], slot) == 0) {
            return;
        }
    }
    search->dirsLen++;
}

void PlanDataDirSearch(const char* cwd, const char* exeDir, const char* exeToData,
                       DataDirSearch* search) {
    search->dirsLen = 0;
    search->firstIsWorkingDir = false;
    if (cwd != NULL && cwd[0] != '\0') {
        addCandidate(search, cwd, NULL);
        search->firstIsWorkingDir = search->dirsLen == 1;
    }
    if (exeDir != NULL && exeDir[0] != '\0') {
        addCandidate(search, exeDir, NULL);
        if (exeToData != NULL && exeToData[0] != '\0') {
            addCandidate(search, exeDir, exeToData);
        }
    }
}

static bool holdsData(const char* dir) {
    char path[DATADIR_CAPACITY + sizeof(DATA_MARK)] = "";
    snprintf(path, sizeof(path), "%s/%s", dir, DATA_MARK);
    struct stat st = {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int FindDataDir(const DataDirSearch* search, char* root, size_t cap) {
    for (int i = 0; i < search->dirsLen; i++) {
        if (!holdsData(search->dirs[i])) {
            continue;
        }
        if (i == 0 && search->firstIsWorkingDir) {
            snprintf(root, cap, "%s", "");
            return 0;
        }
        const char* dir = search->dirs[i];
        const bool endsInSlash = dir[0] != '\0' && dir[strlen(dir) - 1] == '/';
        const int n = snprintf(root, cap, "%s%s", dir, endsInSlash ? "" : "/");
        return n > 0 && (size_t)n < cap ? 0 : 1;
    }
    return 1;
}

void ReportDataDirNowhere(const DataDirSearch* search, const char* example, FILE* err) {
    fprintf(err, "quendravil: the engine's pictures (%s ...) are in none of: ", example);
    for (int i = 0; i < search->dirsLen; i++) {
        fprintf(err, "%s%s", i > 0 ? ", " : "", search->dirs[i]);
    }
    if (search->dirsLen == 0) {
        fprintf(err, "(no folder known)");
    }
    fprintf(err, "; run the game from its folder or reinstall it\n");
}

void SetDataRoot(const char* root) {
    snprintf(dataRoot, sizeof(dataRoot), "%s", root != NULL ? root : "");
}

const char* DataRoot(void) {
    return dataRoot;
}
