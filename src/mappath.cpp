// Paths as map files name one another: folders, joined names and extensions, worked out from the
// text alone, so that a path means the same file on every platform.
#include "mappath.h"

#include <cctype>
#include <vector>

std::string MapDirOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return "";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string MapJoinPath(const std::string& dir, const std::string& rel) {
    const bool absolute =
        !rel.empty() && (rel[0] == '/' || rel[0] == '\\' || (rel.size() > 1 && rel[1] == ':'));
    const std::string whole = absolute || dir.empty() ? rel : dir + "/" + rel;
    // Steps are taken out lexically: the result names the same file on every platform.
    std::vector<std::string> parts;
    std::string prefix;
    size_t i = 0;
    if (!whole.empty() && (whole[0] == '/' || whole[0] == '\\')) {
        prefix = "/";
        i = 1;
    } else if (whole.size() > 1 && whole[1] == ':') {
        prefix = whole.substr(0, 2) + "/";
        i = 2;
    }
    while (i <= whole.size()) {
        size_t end = whole.find_first_of("/\\", i);
        if (end == std::string::npos) {
            end = whole.size();
        }
        const std::string part = whole.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (prefix.empty()) {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    std::string out = prefix;
    for (size_t k = 0; k < parts.size(); k++) {
        out += (k > 0 ? "/" : "") + parts[k];
    }
    return out;
}

std::string MapExtensionOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    std::string ext = path.substr(dot);
    for (char& c : ext) {
        c = (char)tolower((unsigned char)c);
    }
    return ext;
}
