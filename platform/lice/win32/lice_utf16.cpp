/*
 * Converts between UTF-8 and UTF-16 with the Windows code-page calls. Each direction takes two
 * passes: one measures the output with its terminator, and one fills it.
 */
#include "lice/win32/lice_utf16.h"

#include <windows.h>

std::wstring LICE_Utf8ToWide(const std::string& utf8)
{
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  // The count includes the terminator. So 0 (failure) and 1 (empty input) both give an empty
  // string.
  if (n <= 1) return std::wstring();
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], n);
  // For example, 5 characters give n = 6, and the result keeps 5.
  w.resize(static_cast<size_t>(n - 1));
  return w;
}

std::string LICE_WideToUtf8(const std::wstring& wide)
{
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &s[0], n, nullptr, nullptr);
  s.resize(static_cast<size_t>(n - 1));
  return s;
}
