#pragma once
// find(1) as the oracle of the folder tests, and the generated trees they walk.
#include "test_util.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#define REQUIRE_FIND()                                                                                       \
  if (::access("/usr/bin/find", X_OK) != 0) OMBRIX_ORACLE_MISSING("find (package findutils) is missing")

namespace testutil {

// A fresh folder per test (no trailing "/"): ctest runs the tests in parallel.
inline std::string TestFolderNoSlash(const std::string &prefix) {
  return FreshFolder(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Runs find on our own test folder (no quotes in its path) and splits its
// NUL-terminated output.
inline std::vector<std::string> RunFind(const std::string &dir, const std::string &expression) {
  const std::string command = "find '" + dir + "' " + expression;
  std::vector<std::string> out;
  FILE *pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::string item;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
    if (c == 0) {
      out.push_back(item);
      item.clear();
    } else {
      item.push_back(static_cast<char>(c));
    }
  }
  ::pclose(pipe);
  return out;
}

// Sum of the sizes stat -L reports for what the find expression prints, a
// dangling link counting with its own size.
inline int64_t SumOfTargetSizes(const std::string &dir, const std::string &expression) {
  int64_t sum = 0;
  for (const std::string &s : RunFind(dir, expression + " -xtype l -printf '%s\\0'")) sum += std::stoll(s);
  for (const std::string &s : RunFind(dir, expression + " ! -xtype l -exec stat -L --printf '%s\\0' {} +"))
    sum += std::stoll(s);
  return sum;
}

// A reproducible tree: folders nested at random, files of random sizes, some
// dot-files and dot-folders with content of their own.
inline void GenerateTree(const std::string &root, int folderCount, int fileCount, unsigned seed) {
  namespace fs = std::filesystem;
  std::mt19937 random(seed);
  std::vector<std::string> folders{root};
  fs::create_directories(root);
  for (int i = 0; i < folderCount; ++i) {
    const std::string &parent = folders[random() % folders.size()];
    const std::string name = (random() % 10 == 0 ? "." : "") + std::string("dir") + std::to_string(i);
    folders.push_back(parent + "/" + name);
    fs::create_directories(folders.back());
  }
  for (int i = 0; i < fileCount; ++i) {
    const std::string &folder = folders[random() % folders.size()];
    const std::string name = (random() % 12 == 0 ? "." : "") + std::string("file") + std::to_string(i) +
                             (random() % 2 ? ".txt" : ".dat");
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, random() % 5000);
  }
}

} // namespace testutil
