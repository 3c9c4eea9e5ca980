#include "tools/files/FileNames.h"

#include <sys/stat.h>

namespace kt {
namespace files {

// Linux hands the arguments over as the bytes they are: UTF-8.
void Utf8Arguments(int*, char***) {}

std::FILE* Open(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace files
}  // namespace kt
