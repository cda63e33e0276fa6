/*
 * Rebuilds argc and argv from the process's wide command line, converted to UTF-8 and kept in
 * static storage.
 */
#include "platform/host/arguments.h"

#include <string>
#include <vector>

#include "platform/host/wide_windows.h"
// After windows.h, which it needs.
#include <shellapi.h>

void use_utf8_arguments(int& argc, char**& argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return;
  // They live as long as the program.
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  texts.clear();
  for (int i = 0; i < count; ++i) texts.push_back(utf8_from_wide(wide[i]));
  LocalFree(wide);
  pointers.clear();
  // Pointers are taken only once texts is complete: a push_back that reallocates would move the
  // strings and leave earlier pointers dangling.
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  argc = count;
  argv = pointers.data();
}
