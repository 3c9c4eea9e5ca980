// UTF-8 and the UTF-16 of Windows' wide-character calls, for the Windows
// code on the drawing layer and above it (window titles, font names, file
// names). Invalid input converts to an empty string.
#pragma once

#include <string>

std::wstring LICE_Utf8ToWide(const std::string& utf8);
std::string LICE_WideToUtf8(const std::wstring& wide);
