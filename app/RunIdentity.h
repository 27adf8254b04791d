#pragma once
// What a recording notes about the program that made it, so a replay can tell whether it runs
// the same game: the build (the version and the linker's build id of the binary) and a hash of
// the content the game loads.
#include <filesystem>
#include <string>

// "0.1.0 build 3df73317..." (or "0.1.0" alone when the binary carries no build id).
std::string BuildIdentity(const std::string& version);
// A CRC-32 over every file under `root` (its path and its bytes, in path order), as
// "crc32 1a2b3c4d of 116 files"; a file that cannot be read counts as empty.
std::string ContentHash(const std::filesystem::path& root);
