#include "FileBytes.h"

#include <fstream>
#include <iterator>

namespace kt {
namespace vst3host {

bool readFileBytes(const std::string& path, std::vector<unsigned char>* bytes, std::string* error)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error)
      *error = "cannot open " + path;
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error)
      *error = "cannot read " + path;
    return false;
  }
  return true;
}

bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    if (error)
      *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace vst3host
}  // namespace kt
