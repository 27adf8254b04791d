// The settings store opening a file of any bytes: it opens it, moves it aside byte for byte
// and starts fresh, or leaves it exactly as it was; never anything else. An opened store
// then reads and writes.
#include "platform/base/Log.h"
#include "platform/store/SettingsStore.h"
#include "tests/fuzz/FuzzContent.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A folder of its own for each input, removed again afterwards.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "fishfarm-fuzz-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~Folder() { fs::remove_all(path); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Log::SetEchoToStderr(false);
    const Folder folder;
    const fs::path& dir = folder.path;
    const fs::path file = dir / "settings.db";
    const std::string bytes = fuzzing::Text(data, size);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    bool opened = false;
    {
        eng::LogCapture quiet;
        eng::SettingsStore store;
        opened = store.Open(file);
        if (opened) {
            (void)store.KindOf("Gold");
            (void)store.GetInt("Gold", 0);
            (void)store.GetFloat("Speed", 0);
            (void)store.GetString("Name", "");
            store.SetInt("Gold", 7);
            if (store.GetInt("Gold", 0) != 7) std::abort();
        }
    }

    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.broken-", 0) != 0 || name.ends_with("-wal") || name.ends_with("-shm")) continue;
        ++aside;
        if (ReadBytes(entry.path()) != bytes) std::abort();  // a broken store is kept as it was
    }
    if (aside > 1) std::abort();
    if (!opened && aside == 0 && ReadBytes(file) != bytes) std::abort();  // a store left alone is left as it was
    return 0;
}
