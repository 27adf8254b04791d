#pragma once
// What every fuzz target shares: the game's content and component types set up once per
// process, as the program does at start-up, with the log kept off stderr (the fuzzer's
// own output stays readable; the lines still reach any LogCapture).
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The shipped content root, its layer table and every component type, once.
void UseGameContent();

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
