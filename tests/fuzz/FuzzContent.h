#pragma once
// What every fuzz target shares: one engine with the game's content and component types, set
// up once per process as the program does at start-up, with the log kept off stderr (the
// fuzzer's own output stays readable; the lines still reach any LogCapture).
#include "platform/scene/Engine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The engine of the process, made on the first call with the shipped content root, its layer
// table and every component type (those are the engine's). Never destroyed: the fuzzer ends
// the process from inside a run.
eng::Engine& UseGameContent();

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
