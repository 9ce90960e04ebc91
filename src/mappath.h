// Paths as map files name one another: a file's folder, a relative name joined to a folder with
// its "." and ".." steps taken out, and a name's extension. Lexical only: no file is looked at.
#pragma once

#include <string>

// The folder part of path ("" for none), and rel joined to it (an absolute rel as it is), with
// "." and "name/.." steps taken out.
std::string MapDirOf(const std::string& path);
std::string MapJoinPath(const std::string& dir, const std::string& rel);
// The extension of path's last part, its dot included, in lower case; "" for none.
std::string MapExtensionOf(const std::string& path);
