// Reading a whole file into memory, for the text formats the game reads (maps, tilesets,
// templates): regular files only, and none larger than READ_FILE_MAX_BYTES.
#pragma once

#include <string>

// Larger files are not maps anyone draws by hand or in Tiled for this engine.
constexpr long READ_FILE_MAX_BYTES = 64L * 1024 * 1024;

// Reads the regular file at path into *text. 0, or 1 with why it could not in *why (the
// system's text, "not a regular file", "the file is larger than 64 MiB" or "read error").
int ReadWholeFile(const std::string& path, std::string* text, std::string* why);
