// Writes the game's picture table and what start-up does without each picture (missing_pictures.h)
// as JSON, for the tests that are not C++: the browser's, the Windows build's and the install's.
// Usage: picture_table <output.json>
#include <cstdio>
#include <string>

#include "missing_pictures.h"
#include "pictures.h"

namespace {

// A JSON string of text, quotes and backslashes escaped (the table has no control characters).
std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c != '\0'; c++) {
        if (*c == '"' || *c == '\\') {
            out += '\\';
        }
        out += *c;
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: picture_table <output.json>\n");
        return 2;
    }
    std::string json = "{\n  \"pictures\": [\n";
    for (int i = 0; i < PICTURE_COUNT; i++) {
        const MissingPicture& m = MISSING_PICTURES[i];
        if (m.picture != (PictureFile)i) {
            fprintf(stderr, "picture_table: row %d of the missing-picture table is out of order\n",
                    i);
            return 1;
        }
        json += "    {\"path\": " + Quoted(PicturePath(m.picture)) +
                ", \"line\": " + Quoted(m.line) +
                ", \"initResult\": " + std::to_string(m.initResult) +
                ", \"playerPlaced\": " + (m.playerPlaced ? "true" : "false") + "}" +
                (i + 1 < PICTURE_COUNT ? ",\n" : "\n");
    }
    json += "  ]\n}\n";
    FILE* out = fopen(argv[1], "wb");
    if (out == NULL || fputs(json.c_str(), out) < 0 || fclose(out) != 0) {
        fprintf(stderr, "picture_table: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
