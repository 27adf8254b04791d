#pragma once
// The screenshot key (F12): the frame shown goes into the player's pictures folder as a PNG
// named by the date and time.
#include <ctime>
#include <filesystem>

// $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of the desktop's user-dirs.dirs
// ($XDG_CONFIG_HOME, else ~/.config), else `fallback` (the game's data folder). Relative
// values are ignored, as the XDG rules say.
std::filesystem::path PicturesFolder(const std::filesystem::path& fallback);
// "fishfarm-2024-01-04-170212.png" in `folder`, or "...-170212-2.png" and on when that is taken.
std::filesystem::path ScreenshotFile(const std::filesystem::path& folder, const std::tm& localTime);
// Saves the frame shown there; an error line, and play goes on, when it cannot be written.
bool SaveKeyScreenshot(const std::filesystem::path& fallback);
