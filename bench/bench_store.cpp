// What one stored value costs: the settings store writes one key into its write-ahead log,
// the common small-game way rewrites the whole settings text file. Both keep ~50 keys, the
// size of a farm's save, and both survive a killed process (neither waits for the disk).
// The ratio of the two is printed after the table.
//
// Then what one paid coin costs: the purse and what a sale still owes change together in one
// transaction, as every coin of a sale or a marker payment does. With synchronous=NORMAL (what
// the game uses) a commit survives a killed or crashed game; with FULL it also survives a
// power cut, at the price of a disk flush with every coin.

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

using Sync = eng::SettingsStore::Sync;
using Sharing = eng::SettingsStore::Sharing;

// The store as the game opens it: held by this process alone.
void BM_SettingsStoreSetInt(benchmark::State& state) {
  TempDir dir;
  eng::SettingsStore store;
  if (dir.path.empty() || !store.Open(dir.path / "settings.db", Sync::Normal, Sharing::Exclusive)) {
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

// One coin paid into the purse from what a sale owes: two keys in one transaction.
void PaidCoins(benchmark::State& state, Sync sync, Sharing sharing) {
  TempDir dir;
  eng::SettingsStore store;
  if (dir.path.empty() || !store.Open(dir.path / "settings.db", sync, sharing)) {
    state.SkipWithError("cannot open a settings store in a temporary folder");
    return;
  }
  int value = 0;
  for (const std::string& key : KeyNames()) store.SetInt(key, ++value);
  int gold = 0;
  int owed = 1 << 30;
  for (auto _ : state) {
    eng::StoreBatch coin(store);
    store.SetInt("OwedGold", --owed);
    store.SetInt("Gold", ++gold);
  }
  if (store.GetInt("Gold", -1) != gold || store.WaitingWrites() != 0) state.SkipWithError("a coin did not arrive");
  state.SetItemsProcessed(state.iterations());
}

void BM_PaidCoinSyncNormal(benchmark::State& state) { PaidCoins(state, Sync::Normal, Sharing::Exclusive); }
void BM_PaidCoinSyncFull(benchmark::State& state) { PaidCoins(state, Sync::Full, Sharing::Exclusive); }
// The same coin with the file shared with other connections, as the store was opened before:
// each transaction takes and drops the file's locks.
void BM_PaidCoinShared(benchmark::State& state) { PaidCoins(state, Sync::Normal, Sharing::Shared); }

BENCHMARK(BM_SettingsStoreSetInt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaidCoinSyncNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaidCoinSyncFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaidCoinShared)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextFileRewriteSetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithBaselines(argc, argv,
                          {{"per write", "BM_SettingsStoreSetInt", "settings store", "BM_TextFileRewriteSetInt",
                            "text file rewrite", 2},
                           {"per paid coin", "BM_PaidCoinSyncFull", "synchronous=FULL", "BM_PaidCoinSyncNormal",
                            "synchronous=NORMAL", 2},
                           {"per paid coin", "BM_PaidCoinSyncNormal", "file held alone", "BM_PaidCoinShared",
                            "file shared", 2}});
}
