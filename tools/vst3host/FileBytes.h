// Whole files as bytes, by UTF-8 names (tools/files): the state files the
// offline host saves and loads.
#pragma once

#include <string>
#include <vector>

namespace kt {
namespace vst3host {

bool readFileBytes(const std::string& path, std::vector<unsigned char>* bytes, std::string* error);
bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error);

}  // namespace vst3host
}  // namespace kt
