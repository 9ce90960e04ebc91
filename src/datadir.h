// Where the engine's own data (the pictures and fonts under res/ and res-temp/) lies: the
// working directory when it holds res-temp/, otherwise beside the executable. The entry point
// says where the executable is; this module searches, and gives the picture paths their root.
#pragma once

#include <cstddef>
#include <cstdio>

enum {
    DATADIR_CAPACITY = 4096,    // bytes of a searched folder's path, its NUL included
    DATADIR_MAX_CANDIDATES = 3, // the working directory, the executable's folder, the prefix
};

// The folders searched, in order; the working directory, when known, comes first.
typedef struct DataDirSearch {
    char dirs[DATADIR_MAX_CANDIDATES][DATADIR_CAPACITY];
    int dirsLen;
    bool firstIsWorkingDir; // dirs[0] is the working directory: its paths stay relative
} DataDirSearch;

// The folders to search: cwd (absolute, or NULL when unknown), the executable's folder exeDir
// (or NULL) and exeDir joined with exeToData (NULL when the build has no installed layout),
// with "." and ".." steps taken out and a folder named twice searched once. A path that does not
// fit is left out.
void PlanDataDirSearch(const char* cwd, const char* exeDir, const char* exeToData,
                       DataDirSearch* search);
// The root of the first folder that holds res-temp/: "" for the working directory (the paths
// stay relative to it), otherwise the folder and a slash. 0 with root written, 1 when no folder
// holds it.
int FindDataDir(const DataDirSearch* search, char* root, size_t cap);
// The one line that says which folders were searched for the data (example: one of its paths)
// and what to do.
void ReportDataDirNowhere(const DataDirSearch* search, const char* example, FILE* err);

// The root that the picture paths take ("" until set: the working directory).
void SetDataRoot(const char* root);
const char* DataRoot(void);
