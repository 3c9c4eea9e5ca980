// File names in the host programs are UTF-8 on every platform, as Linux
// has them. Windows starts a program with a UTF-16 command line, and its
// narrow C runtime calls (argv, fopen, stat) take names in the ANSI code
// page, which holds few letters: a file in a folder named "mod-ü-ω" could
// not even be named. The programs take their arguments and reach their
// files through these.
#pragma once

#include <cstdio>
#include <string>

namespace kt {
namespace files {

// Replaces argc and argv with the program's arguments in UTF-8: on Windows
// converted once from the UTF-16 command line, elsewhere left as they are.
// The strings live as long as the program. Call first thing in main.
void Utf8Arguments(int* argc, char*** argv);
// std::fopen for a UTF-8 file name.
std::FILE* Open(const std::string& path, const char* mode);
// Whether the UTF-8 name is a folder.
bool IsDirectory(const std::string& path);

}  // namespace files
}  // namespace kt
