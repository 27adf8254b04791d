/*
 * Finds a folder and a free file name for a picture of the current frame, then hands the path to
 * SaveScreenshot, which writes it. SaveKeyScreenshot settles the folder and creates it before
 * ScreenshotFile looks there for names already taken. Nothing is kept between calls, so the
 * environment and user-dirs.dirs are read again for each picture.
 */
#include "app/ScreenshotKey.h"

#include "app/WindowedRun.h"
#include "platform/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs, with $HOME filled in.
std::filesystem::path FromUserDirs() {
    const std::string home = Environment("HOME");
    std::filesystem::path config = Environment("XDG_CONFIG_HOME");
    if (config.empty() || config.is_relative()) {
        if (home.empty()) return {};
        config = std::filesystem::path(home) / ".config";
    }
    std::ifstream in(config / "user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=";
        // A match at position 0 only, so a line starting with "#" or with spaces is passed over.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // With HOME=/home/player, "$HOME/Pictures" loses its five leading characters and becomes
        // /home/player/Pictures. Other variables stay as written, which leaves a relative path
        // that PicturesFolder turns down.
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            value = home + value.substr(5);
        }
        return value;
    }
    return {};
}

}  // namespace

std::filesystem::path PicturesFolder(const std::filesystem::path& fallback) {
    const std::filesystem::path fromEnvironment = Environment("XDG_PICTURES_DIR");
    if (!fromEnvironment.empty() && fromEnvironment.is_absolute()) return fromEnvironment;
    const std::filesystem::path fromUserDirs = FromUserDirs();
    if (!fromUserDirs.empty() && fromUserDirs.is_absolute()) return fromUserDirs;
    return fallback;
}

std::filesystem::path ScreenshotFile(const std::filesystem::path& folder, const std::tm& t) {
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    std::snprintf(stamp, sizeof stamp, "fishfarm-%04d-%02d-%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    std::filesystem::path file = folder / (std::string(stamp) + ".png");
    std::error_code ec;
    // Two pictures within one second share a stamp, so the second gets "-2". With `ec`, a failed
    // lookup counts as "not there" and ends the search instead of throwing.
    for (int n = 2; std::filesystem::exists(file, ec) && n < 1000; ++n)
        file = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    return file;
}

bool SaveKeyScreenshot(const std::filesystem::path& fallback) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::filesystem::path folder = PicturesFolder(fallback);
    std::error_code ec;
    // A folder that already exists is no error here and leaves `ec` clear.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        eng::Log::Error("Cannot save the screenshot: the folder " + folder.string() + " cannot be made: " + ec.message());
        return false;
    }
    return SaveScreenshot(ScreenshotFile(folder, local).string());  // logs where it went, or why not
}
