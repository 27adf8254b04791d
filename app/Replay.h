#pragma once
// Plays a recording (`--replay FILE`) back: reads and checks the whole file before the game
// starts (a file that is not a recording, is damaged or cut short is refused, naming the file
// and the frame), then hands the game each frame what reached it in the recorded run: the
// screen size, a lost focus, the direct scenario commands, the frame's game time and its input
// events, in place of whatever the devices send now.
#include "app/FrameTap.h"
#include "app/RecordingFormat.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class Replay : public FrameTap {
public:
    // A recording larger than this (packed or unpacked) is refused rather than read.
    static constexpr std::uint64_t MAX_BYTES = std::uint64_t{1} << 30;

    // Reads and checks the whole recording; none with `error` naming the file and the frame.
    static std::unique_ptr<Replay> Load(const std::filesystem::path& file, std::string& error);
    // The same for bytes already in memory (`name` stands for the file in messages).
    static std::unique_ptr<Replay> FromBytes(const std::string& bytes, const std::string& name, std::string& error);

    const recording::Header& Header() const { return header; }
    const recording::End& End() const { return end; }
    const std::string& Name() const { return name; }
    // The screen size of the first frame.
    std::pair<int, int> FirstScreen() const { return firstScreen; }

    // What the run does with a recorded loss of focus and a recorded direct command.
    void SetActions(std::function<void()> onFocusLost, std::function<void(const std::string& line)> onCommand);

    float BeforeStep(float seconds) override;
    void AfterStep() override;
    bool Finished() const override { return !next; }
    double NextFramePace() const override { return next ? next->seconds : 0; }
    // Plays what came after the last frame (a focus lost, commands), once Finished.
    void PlayTrailing();
    std::uint64_t Played() const { return played; }

private:
    Replay() = default;

    std::string name;
    std::string data;  // the recording, unpacked
    recording::Header header;
    recording::End end;
    std::pair<int, int> firstScreen{0, 0};
    std::pair<int, int> screen{0, 0};  // the recorded screen size now
    std::unique_ptr<recording::Reader> cursor;
    std::optional<recording::Frame> next;
    std::uint64_t played = 0;
    std::function<void()> focusLost;
    std::function<void(const std::string&)> command;
};
