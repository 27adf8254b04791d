// What one stored value costs: the settings store writes one key into its write-ahead log,
// the common small-game way rewrites the whole settings text file. Both keep ~50 keys, the
// size of a farm's save, and both survive a killed process (neither waits for the disk).
// The ratio of the two is printed after the table.

#include "BaselineReport.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Numbers.h"
#include "platform/store/SettingsStore.h"

namespace {

constexpr int KEY_COUNT = 50;
constexpr const char* WRITTEN_KEY = "Gold";

// Keys shaped like the game's own: gold, level, bag counts, tile and fishpond flags.
std::vector<std::string> KeyNames() {
  std::vector<std::string> keys = {"Gold",   "LEVEL",  "LogLevel", "UnlockPlaneNum", "Fish1", "Fish2",
                                   "Fish3",  "Fish4",  "BoxIndex", "CurBoxFish",     "OrvoBundle_GameCount"};
  for (int i = 0; static_cast<int>(keys.size()) < KEY_COUNT; ++i) {
    keys.push_back((i % 3 == 0 ? "Plane" : i % 3 == 1 ? "GoldPlane" : "Fishpond") + std::string("Tile_") +
                   eng::FormatInt(i));
  }
  return keys;
}

class TempDir {
public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fishfarm-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path path;
};

void BM_SettingsStoreSetInt(benchmark::State& state) {
  TempDir dir;
  eng::SettingsStore store;
  if (dir.path.empty() || !store.Open(dir.path / "settings.db")) {
    state.SkipWithError("cannot open a settings store in a temporary folder");
    return;
  }
  int value = 0;
  for (const std::string& key : KeyNames()) store.SetInt(key, ++value);
  for (auto _ : state) store.SetInt(WRITTEN_KEY, ++value);
  if (store.GetInt(WRITTEN_KEY, -1) != value) state.SkipWithError("the last write did not arrive");
  state.SetItemsProcessed(state.iterations());
}

// The baseline: every value in a map, and on each change the whole file written anew as
// "key=value" lines to a temporary file that then replaces the old one.
class TextFileSettings {
public:
  explicit TextFileSettings(std::filesystem::path target) : file(std::move(target)), temp(file.string() + ".tmp") {}

  bool SetInt(const std::string& key, int value) {
    values[key] = value;
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      for (const auto& [name, number] : values) out << name << '=' << eng::FormatInt(number) << '\n';
      if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, file, error);
    return !error;
  }

private:
  std::filesystem::path file;
  std::filesystem::path temp;
  std::map<std::string, int> values;
};

void BM_TextFileRewriteSetInt(benchmark::State& state) {
  TempDir dir;
  if (dir.path.empty()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  TextFileSettings settings(dir.path / "settings.txt");
  int value = 0;
  for (const std::string& key : KeyNames()) settings.SetInt(key, ++value);
  bool ok = true;
  for (auto _ : state) ok = settings.SetInt(WRITTEN_KEY, ++value) && ok;
  if (!ok) state.SkipWithError("a rewrite of the settings file failed");
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SettingsStoreSetInt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextFileRewriteSetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithBaseline(argc, argv,
                         {"per write", "BM_SettingsStoreSetInt", "settings store", "BM_TextFileRewriteSetInt",
                          "text file rewrite", 2});
}
