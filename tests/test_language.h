#pragma once
// The tests check English texts, the system's messages as it writes them in
// English and numbers written with a decimal point. So a test program runs
// as under C.UTF-8 whatever language and locale its caller has, before
// anything reads them, and so do the programs it starts; a test of another
// language or locale sets that one itself.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace testutil {

inline void UseTheTestsLanguage() {
  std::vector<std::string> names;
  for (char **entry = environ; *entry != nullptr; ++entry) {
    const char *equals = std::strchr(*entry, '=');
    const std::string name(*entry, equals ? size_t(equals - *entry) : std::strlen(*entry));
    if (name.rfind("LC_", 0) == 0 || name == "LANGUAGE") names.push_back(name);
  }
  for (const std::string &name : names) ::unsetenv(name.c_str());
  ::setenv("LANG", "C.UTF-8", 1);
}

} // namespace testutil
