#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "tests/support/FileText.h"

namespace store_test {

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "fishfarm-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
};

// A temp folder for one store file, "settings.db", with the log kept off stderr (the tests
// read its lines from a LogCapture).
class StoreFileTest : public TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    eng::Log::SetEchoToStderr(false);
    file = dir / "settings.db";
  }
  void TearDown() override {
    eng::Log::SetEchoToStderr(true);
    TempDirTest::TearDown();
  }

  std::filesystem::path file;
};

inline std::string ReadBytes(const std::filesystem::path& path) { return test_support::ReadText(path); }

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares file contents without printing megabytes of binary when they differ.
inline ::testing::AssertionResult HasBytes(const std::filesystem::path& path, const std::string& expected) {
  const std::string actual = ReadBytes(path);
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " holds " << actual.size() << " bytes that differ from the "
                                       << expected.size() << " expected";
}

// Names of the entries in dir that start with prefix, sorted.
inline std::vector<std::string> EntriesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace store_test
