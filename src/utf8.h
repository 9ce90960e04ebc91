// UTF-8 text as the files give it: where it stops being well-formed, and its conversion to
// Latin-1, the only characters the game's font has.
#pragma once

#include <cstddef>
#include <string>

// The first byte offset in text that breaks UTF-8 (a bad lead or continuation byte, a truncated,
// overlong or surrogate sequence, a code point past U+10FFFF), or text.size().
size_t Utf8FirstBadByte(const std::string& text);
// UTF-8 to Latin-1: every character must be a well-formed sequence of U+0000 to U+00FF. false
// with *why ("not valid UTF-8 at byte <n>", counted from 1, or "character U+XXXX is not in
// Latin-1, the only characters the font has") at the first that is not.
bool Utf8ToLatin1(const std::string& utf8, std::string* out, std::string* why);
