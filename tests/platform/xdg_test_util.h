#pragma once
// A scratch home for the desktop-integration tests: HOME and every XDG folder
// point into the test's own folder (system data stays readable through
// /usr/share), so nothing outside the scratch folder is ever written.
#include "test_util.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace testutil {

class ScratchXdgHome {
public:
  explicit ScratchXdgHome(const std::string &root) : Root(root) {
    Set("HOME", Root + "home");
    Set("XDG_CONFIG_HOME", Root + "config");
    Set("XDG_DATA_HOME", Root + "data");
    Set("XDG_CONFIG_DIRS", Root + "etc-xdg");
    Set("XDG_DATA_DIRS", Root + "share:/usr/share");
    Unset("XDG_CURRENT_DESKTOP");
    std::filesystem::create_directories(Root + "home");
    std::filesystem::create_directories(Root + "config");
    std::filesystem::create_directories(Root + "data");
  }
  ~ScratchXdgHome() {
    for (const auto &[name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  ScratchXdgHome(const ScratchXdgHome &) = delete;
  ScratchXdgHome &operator=(const ScratchXdgHome &) = delete;

  std::string ConfigHome() const { return Root + "config"; }
  std::string DataHome() const { return Root + "data"; }
  std::string SystemConfig() const { return Root + "etc-xdg"; }
  std::string SystemData() const { return Root + "share"; }

  // Environment prefix for shell commands of outside tools (already inherited;
  // spelled out so a failing command can be pasted and run by hand).
  std::string Env() const {
    return "HOME='" + Root + "home' XDG_CONFIG_HOME='" + ConfigHome() + "' XDG_DATA_HOME='" + DataHome() +
           "' XDG_CONFIG_DIRS='" + SystemConfig() + "' XDG_DATA_DIRS='" + SystemData() + ":/usr/share' ";
  }

  const std::string Root;

private:
  void Remember(const std::string &name) {
    if (saved_.count(name)) return;
    const char *old = std::getenv(name.c_str());
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  void Set(const std::string &name, const std::string &value) {
    Remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string &name) {
    Remember(name);
    ::unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace testutil
