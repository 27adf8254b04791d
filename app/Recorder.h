#pragma once
// Writes a recording (`--record FILE`) as the run goes: the header at the start, then one entry
// per frame with everything that reached the game before and during its step (the screen size,
// a lost focus, the scenario commands that act directly, the frame's game time, every input
// event the step applied), then the end with the game's state and the store. The frames are
// gathered in memory and handed to zlib in pieces of 16 kB, with a sync point (and the file
// flushed) every minute or so of frames, so a recording that is cut short still says how far
// it got.
#include "app/FrameTap.h"
#include "app/RecordingFormat.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Recorder : public FrameTap {
public:
    // Opens the file for writing; none with `error` (naming the file) when it cannot be.
    static std::unique_ptr<Recorder> Create(const std::filesystem::path& file, std::string& error);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Windowed runs that step the real frame time: each frame's time is rounded to a tenth of a
    // millisecond (carrying the rest to the next frame), so the recording keeps it small.
    void SetRealTime(bool on) { realTime = on; }
    void WriteHeader(const recording::Header& header);
    // From now on every input event the engine applies is noted (the engine must exist).
    void WatchInput();
    // A scenario command that acted on the game directly.
    void NoteCommand(const std::string& line) { pending.commands.push_back(line); }

    float BeforeStep(float seconds) override;
    void AfterStep() override;
    void FocusLost() override { pending.focusLost = true; }

    // Writes the end and closes the file. False (with an error line) when the file could not
    // be written whole.
    bool Finish(const std::string& state, const std::vector<recording::StoredValue>& store);

    // Bytes written to the file so far, and frames recorded.
    std::uint64_t BytesWritten() const { return written; }
    std::uint64_t Frames() const { return frames; }
    const std::filesystem::path& File() const { return path; }

private:
    Recorder() = default;
    // Compresses the bytes; `flush` is a zlib flush mode.
    void Deflate(const std::string& bytes, int flush);
    void Fail(const std::string& what);

    std::filesystem::path path;
    std::FILE* out = nullptr;
    struct Stream;
    std::unique_ptr<Stream> stream;
    recording::Writer writer;
    recording::Frame pending;
    bool realTime = false;
    long long realMicroseconds = 0;  // the real time so far, rounded to 100 us
    double realSeconds = 0;          // the real time so far
    std::uint64_t frames = 0;
    std::uint64_t written = 0;
    bool failed = false;
    bool watching = false;
};
