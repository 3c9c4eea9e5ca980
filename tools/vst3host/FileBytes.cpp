/*
 * Reads and writes whole files as byte vectors through files::Open. Any failure gives false and,
 * when error is given, a message naming the path.
 */
#include "FileBytes.h"

#include <cstdio>
#include <memory>

#include "tools/files/FileNames.h"

namespace kt {
namespace vst3host {

namespace {
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
}  // namespace

bool readFileBytes(const std::string& path, std::vector<unsigned char>* bytes, std::string* error)
{
  // fclose runs on every return once the file is open.
  File in(files::Open(path, "rb"), std::fclose);
  if (!in) {
    if (error)
      *error = "cannot open " + path;
    return false;
  }
  // Earlier contents are dropped; after a read error, bytes holds whatever was read before it.
  bytes->clear();
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
    bytes->insert(bytes->end(), buffer, buffer + n);
  // fread returns 0 both at the end of the file and on an error, and ferror tells the two apart.
  if (std::ferror(in.get())) {
    if (error)
      *error = "cannot read " + path;
    return false;
  }
  return true;
}

bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error)
{
  std::FILE* out = files::Open(path, "wb");
  const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose runs whenever the file was opened, even after a short write, and its result counts,
  // since buffered bytes are written at close.
  if (out && std::fclose(out) == 0 && written)
    return true;
  if (error)
    *error = "cannot write " + path;
  return false;
}

}  // namespace vst3host
}  // namespace kt
