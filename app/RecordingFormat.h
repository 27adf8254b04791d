#pragma once
// The bytes of a recording (`--record FILE`), before they are compressed: what makes a run
// exact, written as it happens and read back by a replay.
//
//   file   := MAGIC, FORMAT_VERSION (one byte), then a zlib stream of:
//   header := build, content hash, seed, start scene, flags, the store's values at the start
//   frame  := tag, then what the tag announces, in this order: the screen size, whether the
//             window lost the focus, the scenario commands that act on the game directly,
//             the frame's game time, the input events the frame applied
//   end    := END_TAG, frames, game time, what came after the last frame (focus, commands),
//             the `state` JSON and the store's values at the end
//
// Numbers are little-endian; counts and lengths are LEB128 varints; a frame's game time is
// kept as whole microseconds (a delta from the last frame's) whenever that is exact, and
// pointer positions and stick pushes as deltas on a fine grid whenever that is exact, so
// recordings stay small. Everything read is checked against the limits below: a reader
// never trusts a count or a length it has not bounded.
#include "platform/input/InputSystem.h"
#include "platform/store/SettingsStore.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace recording {

inline constexpr std::string_view MAGIC = "FISHFARM REPLAY\n";
inline constexpr std::uint8_t FORMAT_VERSION = 1;

// Limits of what one recording may hold.
inline constexpr std::size_t MAX_TEXT = 64u << 20;            // one text: the end state, a stored text
inline constexpr std::size_t MAX_NAME = 4096;                 // a key name, a scene path
inline constexpr std::size_t MAX_EVENTS_PER_FRAME = 1u << 20;
inline constexpr std::size_t MAX_COMMANDS_PER_FRAME = 1u << 20;
inline constexpr std::size_t MAX_STORED_VALUES = 1u << 20;
inline constexpr int MAX_SCREEN_SIDE = 65536;
inline constexpr float MAX_FRAME_SECONDS = 3600.0f;

// A frame tag's bits.
inline constexpr std::uint8_t TAG_TIME = 0x01;      // the frame's game time differs from the last
inline constexpr std::uint8_t TAG_SCREEN = 0x02;    // the screen size changed (or this is the first frame)
inline constexpr std::uint8_t TAG_FOCUS = 0x04;     // the window lost the focus before the step
inline constexpr std::uint8_t TAG_COMMANDS = 0x08;  // scenario commands ran before the step
inline constexpr std::uint8_t TAG_EVENTS = 0x10;    // input events were applied
inline constexpr std::uint8_t TAG_ALL = 0x1f;
inline constexpr std::uint8_t END_TAG = 0x80;

// What a recording cannot be read past: a message naming what is wrong.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct StoredValue {
    std::string key;
    eng::SettingsStore::Kind kind = eng::SettingsStore::Kind::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string text;
    // Same kind and value; floats compare bit for bit (NaN included).
    bool operator==(const StoredValue& other) const;
    std::string ValueText() const;
};

// Every value of the store, by key.
std::vector<StoredValue> ReadStore(const eng::SettingsStore& store);
// Writes the values into the store, in one batch.
void WriteStore(eng::SettingsStore& store, const std::vector<StoredValue>& values);

struct Header {
    std::string build;
    std::string contentHash;
    std::uint32_t seed = 0;
    std::string scene;
    bool headless = false;
    bool realTime = false;  // windowed frames took the real frame time
    std::vector<StoredValue> store;
};

// What reached the game before and during one step.
struct Frame {
    std::optional<std::pair<int, int>> screen;  // set when it changed
    bool focusLost = false;
    std::vector<std::string> commands;
    float seconds = 0;
    std::vector<eng::InputEvent> events;
};

struct End {
    std::uint64_t frames = 0;
    double seconds = 0;
    bool focusLost = false;               // after the last frame
    std::vector<std::string> commands;    // after the last frame
    std::string state;                    // the `state` JSON, as text
    std::vector<StoredValue> store;
};

// Encodes a recording's parts in order; the bytes go wherever Take() hands them.
class Writer {
public:
    void WriteHeader(const Header& header);
    void WriteFrame(const Frame& frame);
    void WriteEnd(const End& end);
    // The bytes written since the last call, and how many there are.
    std::string Take();
    std::size_t Size() const { return bytes.size(); }

private:
    void Varint(std::uint64_t value);
    void Signed(std::int64_t value);
    void Float(float value);
    void Double(double value);
    void Text(std::string_view text);
    void Values(const std::vector<StoredValue>& values);
    void Axis(float value, float& previous, float scale);
    void Event(const eng::InputEvent& event);

    std::string bytes;
    std::int64_t lastMicroseconds = 0;
    float lastSeconds = -1;  // no frame yet: the first always carries its time
    std::optional<std::pair<int, int>> lastScreen;
    eng::Vec2 lastPointer{0};
    eng::Vec2 lastStick{0};
};

// Decodes the bytes of a whole recording (already uncompressed), part by part, checking every
// count, length and value. Throws FormatError.
class Reader {
public:
    explicit Reader(std::string_view data) : bytes(data) {}
    Header ReadHeader();
    // The next frame, or none once the end mark is reached (then ReadEnd).
    std::optional<Frame> ReadFrame();
    End ReadEnd();
    bool AtEnd() const { return at >= bytes.size(); }
    std::size_t Offset() const { return at; }

private:
    std::uint8_t Byte();
    std::uint64_t Varint();
    std::int64_t Signed();
    float Float();
    double Double();
    std::string Text(std::size_t limit);
    std::size_t Count(std::size_t limit, const char* what);
    std::vector<StoredValue> Values();
    float Axis(float& previous, float scale, float limit, const char* what);
    eng::InputEvent Event();

    std::string_view bytes;
    std::size_t at = 0;
    std::int64_t lastMicroseconds = 0;
    float lastSeconds = -1;
    std::optional<std::pair<int, int>> lastScreen;
    eng::Vec2 lastPointer{0};
    eng::Vec2 lastStick{0};
};

}  // namespace recording
