// Reading a whole file into memory. Only regular files: a path naming a device or a pipe would
// block or never end, and a file past the size cap is refused before it fills the memory.
#include "readfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

int ReadWholeFile(const std::string& path, std::string* text, std::string* why) {
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0) {
        *why = strerror(errno);
        return 1;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = "not a regular file";
        return 1;
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) {
        *why = strerror(errno);
        return 1;
    }
    text->clear();
    char buffer[65536];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) {
        if ((long)(text->size() + got) > READ_FILE_MAX_BYTES) {
            fclose(f);
            *why = "the file is larger than 64 MiB";
            return 1;
        }
        text->append(buffer, got);
    }
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        *why = "read error";
        return 1;
    }
    return 0;
}
