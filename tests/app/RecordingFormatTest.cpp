// The bytes of a recording: everything written reads back bit for bit, and a reader given cut
// or made-up bytes stops with an error rather than trusting them.
#include "app/RecordingFormat.h"
#include "app/Replay.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

using namespace recording;

namespace {

// Builds a pointer event; `name` and `down` keep their defaults, which must come back unchanged
// too.
eng::InputEvent Pointer(eng::PointerAction action, eng::Vec2 at) {
    eng::InputEvent e;
    e.kind = eng::InputEventKind::Pointer;
    e.action = action;
    e.value = at;
    return e;
}
// For the two kinds that carry a name and a pressed state, keys and pad buttons.
eng::InputEvent Named(eng::InputEventKind kind, const std::string& name, bool down) {
    eng::InputEvent e;
    e.kind = kind;
    e.name = name;
    e.down = down;
    return e;
}
eng::InputEvent Stick(eng::Vec2 push) {
    eng::InputEvent e;
    e.kind = eng::InputEventKind::PadStick;
    e.value = push;
    return e;
}
// Floats are compared by their bits: with == a NaN would differ from itself, and -0.0 would equal
// 0.0 although the sign was lost.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Compares field by field, with the event's index in each failure. The assertion on the sizes
// leaves this function only, and it keeps the loop from reading past the shorter list.
void ExpectSameEvents(const std::vector<eng::InputEvent>& read, const std::vector<eng::InputEvent>& written) {
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].kind, written[i].kind) << i;
        EXPECT_EQ(read[i].name, written[i].name) << i;
        EXPECT_EQ(read[i].down, written[i].down) << i;
        // The helpers above set an action on pointer events alone, so other kinds are not held to
        // one.
        if (read[i].kind == eng::InputEventKind::Pointer) {
            EXPECT_EQ(read[i].action, written[i].action) << i;
        }
        // The position of a pointer going up is not compared: the format need not keep it, and a
        // reader may give back something else.
        if (read[i].kind == eng::InputEventKind::Pointer && read[i].action == eng::PointerAction::Up) continue;
        EXPECT_EQ(Bits(read[i].value.x), Bits(written[i].value.x)) << i;
        EXPECT_EQ(Bits(read[i].value.y), Bits(written[i].value.y)) << i;
    }
}

// A recording with a bit of everything, as the writer makes it.
struct Sample {
    Header header;
    std::vector<Frame> frames;
    End end;
    // The payload as `Writer` leaves it: no magic, no version byte and not compressed. The last
    // test of this file adds those itself.
    std::string bytes;

    Sample() {
        header.build = "0.1.0 build 00ff";
        header.contentHash = "crc32 1a2b3c4d of 3 files";
        // The largest unsigned 32-bit value, which would come back wrong through a signed or
        // shorter number.
        header.seed = 4294967295u;
        header.scene = "Scene/Main";
        // `headless` keeps its default, so the two flags differ and a reader that swaps them is
        // caught.
        header.realTime = true;
        // The edges of each kind: the smallest int (written as a difference because 2147483648
        // does not fit an int), a NaN, a key outside ASCII and a text with a line break.
        header.store = {{"Gold", eng::SettingsStore::Kind::Int, -2147483647 - 1, 0, ""},
                        {"Speed", eng::SettingsStore::Kind::Float, 0, std::numeric_limits<float>::quiet_NaN(), ""},
                        {"鱼", eng::SettingsStore::Kind::Text, 0, 0, "a text\nwith a line"}};

        Frame first;
        // The first frame has to give its screen and time in full, since nothing comes before it
        // to take them from.
        first.screen = std::pair{540, 960};
        first.seconds = 1.0f / 60;  // not whole microseconds: kept as it is
        // The positions go through different cases: after the start at (270, 200), fractions such
        // as 200.0625, then steps of (2, -8) and (-7, 7) between fractional points, then values no
        // small step reaches.
        first.events = {Pointer(eng::PointerAction::Down, {270, 200}), Pointer(eng::PointerAction::Move, {391.5f, 200.0625f}),
                        Pointer(eng::PointerAction::Move, {393.5f, 192.0625f}),  // a step of whole pixels
                        Pointer(eng::PointerAction::Move, {386.5f, 199.0625f}),
                        Pointer(eng::PointerAction::Move, {0.1f, -0.0f}),  // off the grid, and a negative zero
                        Pointer(eng::PointerAction::Move, {1e30f, -3.4e38f}), Pointer(eng::PointerAction::Up, {0, 0}),
                        Named(eng::InputEventKind::Key, "F12", true), Named(eng::InputEventKind::Key, "W", false)};
        frames.push_back(first);

        Frame second;  // the same time and screen: neither is written again
        second.seconds = 1.0f / 60;
        second.screen = std::pair{540, 960};
        second.focusLost = true;
        second.commands = {"store set int Gold 5", "camera GameObjectPool/Env/CameraOverview 1"};
        // Pushes at both ends of the range, one that is an exact multiple of 1/32767 and one that
        // is not: 0.3 * 32767 is 9830.1. Each must return with the same bits.
        second.events = {Stick({1.0f, -1.0f}), Stick({16384 / 32767.0f, 0.3f}), Stick({0, 0}),
                         Named(eng::InputEventKind::PadButton, "DpadRight", true),
                         Named(eng::InputEventKind::PadButton, "A", false)};
        frames.push_back(second);

        Frame third;  // real frame times on whole microseconds, and a new window size
        third.screen = std::pair{1080, 1920};
        // Computed in double and then narrowed, so the expected value is the float nearest to
        // 16671 microseconds. The fourth frame is 569 microseconds shorter, a step backwards in
        // time per frame.
        third.seconds = static_cast<float>(16671 * 1e-6);
        frames.push_back(third);
        Frame fourth;
        fourth.screen = std::pair{1080, 1920};
        fourth.seconds = static_cast<float>(16102 * 1e-6);
        fourth.events = {Pointer(eng::PointerAction::Move, {17, 33})};
        frames.push_back(fourth);

        end.frames = frames.size();
        end.seconds = 0.0667;
        end.focusLost = true;
        end.commands = {"store set text Last a # b"};
        end.state = R"({"state":{"farm":{}}})";
        end.store = header.store;
        // Gold differs from the header's store, so a reader that returned the starting store at
        // the end would fail.
        end.store[0].intValue = 30;

        // One writer for the whole recording, in the order header, frames, end: a frame may leave
        // out what the frame before it already said, so the order of the calls is part of the
        // result.
        Writer writer;
        writer.WriteHeader(header);
        for (const Frame& f : frames) writer.WriteFrame(f);
        writer.WriteEnd(end);
        bytes = writer.Take();
    }
};

// Reads a whole recording; throws FormatError.
void ReadAll(const std::string& bytes) {
    // Values are dropped here; only whether reading gets through matters to the callers.
    Reader reader(bytes);
    reader.ReadHeader();
    // `ReadFrame` gives nothing once the frames are over, and only then is the end read.
    while (reader.ReadFrame()) {
    }
    reader.ReadEnd();
}

}  // namespace

TEST(RecordingFormat, EverythingWrittenReadsBackBitForBit) {
    const Sample sample;
    Reader reader(sample.bytes);
    const Header h = reader.ReadHeader();
    EXPECT_EQ(h.build, sample.header.build);
    EXPECT_EQ(h.contentHash, sample.header.contentHash);
    EXPECT_EQ(h.seed, 4294967295u);
    // Fields are compared with literals here and there, so a change to `Sample` that empties them
    // would not go unseen.
    EXPECT_EQ(h.scene, "Scene/Main");
    EXPECT_FALSE(h.headless);
    EXPECT_TRUE(h.realTime);
    EXPECT_EQ(h.store, sample.header.store);  // the NaN too, bit for bit

    // The screen's size is read back where it changed.
    const std::optional<std::pair<int, int>> screens[] = {std::pair{540, 960}, std::nullopt, std::pair{1080, 1920},
                                                          std::nullopt};
    for (std::size_t i = 0; i < sample.frames.size(); ++i) {
        const Frame& written = sample.frames[i];
        const std::optional<Frame> read = reader.ReadFrame();
        // An assertion, because the lines below look into the optional.
        ASSERT_TRUE(read);
        // Compared with the list above and not with the written frame: frames two and four were
        // written with a screen but come back without one, as it had not changed.
        EXPECT_EQ(read->screen, screens[i]);
        EXPECT_EQ(Bits(read->seconds), Bits(written.seconds));
        EXPECT_EQ(read->focusLost, written.focusLost);
        EXPECT_EQ(read->commands, written.commands);
        ExpectSameEvents(read->events, written.events);
    }
    // The call that finds no more frames belongs to the protocol; `ReadEnd` follows it.
    EXPECT_FALSE(reader.ReadFrame());
    const End end = reader.ReadEnd();
    EXPECT_EQ(end.frames, 4u);
    // Compared with the double itself: a value narrowed to float on the way would no longer be
    // equal.
    EXPECT_EQ(end.seconds, 0.0667);
    EXPECT_TRUE(end.focusLost);
    EXPECT_EQ(end.commands, sample.end.commands);
    EXPECT_EQ(end.state, sample.end.state);
    EXPECT_EQ(end.store, sample.end.store);
    // Nothing may be left over after the end.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(RecordingFormat, AMouseFrameOnWholePixelsTakesAFewBytes) {
    // A frame of a drag, as most frames of a played hour are: the time a few microseconds off
    // the last frame's, one move a few pixels on.
    Writer writer;
    Frame f;
    f.screen = std::pair{540, 960};
    f.seconds = static_cast<float>(16667 * 1e-6);
    f.events = {Pointer(eng::PointerAction::Move, {300, 400})};
    writer.WriteFrame(f);
    // Drops the first frame's bytes but keeps what the writer remembers of it, so the next `Take`
    // measures the second frame alone.
    writer.Take();
    // 35 microseconds longer than the last frame, and below a move of (3, -2) on the same screen,
    // so only small differences are left to write.
    f.seconds = static_cast<float>(16702 * 1e-6);
    f.events = {Pointer(eng::PointerAction::Move, {303, 398})};
    writer.WriteFrame(f);
    // Tag, time (2), event count, and the move in two bytes: not the 13 of raw floats.
    EXPECT_LE(writer.Take().size(), 6u);
}

TEST(RecordingFormat, EveryCutOfARecordingIsRefused) {
    const Sample sample;
    // The whole recording has to read first; otherwise the loop below would pass on a sample that
    // never reads.
    ASSERT_NO_THROW(ReadAll(sample.bytes));
    // From the empty string up to one byte short of the whole. A cut between two frames is refused
    // as well, because the end is missing.
    for (std::size_t size = 0; size < sample.bytes.size(); ++size)
        EXPECT_THROW(ReadAll(sample.bytes.substr(0, size)), FormatError) << "cut at byte " << size;
}

TEST(RecordingFormat, CountsLengthsAndValuesBeyondTheirBoundsAreRefused) {
    // Passes only for a `FormatError` whose text holds `says`, so bytes refused for another reason
    // do not count. The error's text becomes the failure message.
    const auto refused = [](const std::string& bytes, const std::string& says) {
        try {
            ReadAll(bytes);
        } catch (const FormatError& e) {
            return std::string(e.what()).find(says) != std::string::npos ? ::testing::AssertionSuccess()
                                                                         : ::testing::AssertionFailure() << e.what();
        }
        // Reached when `ReadAll` returns without throwing.
        return ::testing::AssertionFailure() << "read without complaint";
    };
    Writer writer;
    Header h;
    h.scene = "Scene/Main";
    writer.WriteHeader(h);
    // A valid header that each case puts its bad bytes behind, so the error comes from the frame.
    const std::string header = writer.Take();
    // A frame: its tag (screen, time, events), the screen, the time as a raw float, then the events.
    const std::string start = header + std::string("\x13\x9c\x04\xc0\x07\x01", 6) + std::string("\x89\x88\x88\x3c", 4);

    // Numbers are written seven bits to a byte, lowest first, with the top bit set while more
    // follow: five bytes of 0x80 and then 0x01 make 1 shifted left by 35.
    EXPECT_TRUE(refused(start + std::string("\x80\x80\x80\x80\x80\x01", 6), "too many input events"));  // 2^35 events
    EXPECT_TRUE(refused(start + std::string("\x01\x03\xff\xff\xff\xff\x0f", 7), "a text of"));          // a 4 GiB key name
    EXPECT_TRUE(refused(start + std::string("\x01\x09", 2), "unknown kind 9"));
    EXPECT_TRUE(refused(start + std::string("\x01\x06\x2a", 3), "gamepad button numbered 42"));
    EXPECT_TRUE(refused(start + std::string("\x01\x05\x80\x80\x08", 5), "stick push is out of range"));  // 32768/32767
    // The top bit is set in every byte, so the number goes on for eleven bytes, 77 bits, more than
    // a 64-bit value holds.
    EXPECT_TRUE(refused(start + std::string(11, '\xff'), "number"));
    EXPECT_TRUE(refused(header + "\x40", "a frame of unknown kind 64"));
    EXPECT_TRUE(refused(header + "\x10\x00", "does not say the screen's size"));
    EXPECT_TRUE(refused(header + std::string("\x02\x9c\x04\xc0\x07", 5), "does not say its game time"));
    // The explicit length matters where the bytes hold zeros: a plain literal would end at the
    // first one.
    EXPECT_TRUE(refused(header + std::string("\x03\x00\x00", 3), "a screen of 0 x 0 pixels"));
    EXPECT_TRUE(refused(header + std::string("\x03\x9c\x04\xc0\x07\x01", 6) + std::string("\x00\x00\xc0\x7f", 4),
                        "frame time out of range"));  // a NaN frame time
}

TEST(RecordingFormat, AFileWhoseEndMiscountsItsFramesOrThatRunsOnPastItsEndIsRefused) {
    // Builds a whole file around a payload: magic, version byte, the payload compressed by zlib,
    // and then `after` as it is, outside the compressed part.
    const auto file = [](const std::string& payload, const std::string& after) {
        // `size` begins as the room zlib may need at worst. `compress` sets it to the bytes it
        // used, and the `substr` below cuts the buffer to that.
        uLongf size = compressBound(static_cast<uLong>(payload.size()));
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
                 static_cast<uLong>(payload.size()));
        return std::string(MAGIC) + static_cast<char>(FORMAT_VERSION) + packed.substr(0, size) + after;
    };
    std::string error;
    const Sample sample;
    // The untouched sample must load, which shows that the wrapping above is right before the bad
    // files are tried.
    EXPECT_TRUE(Replay::FromBytes(file(sample.bytes, ""), "whole.rec", error)) << error;

    Sample miscounted;
    // `bytes` was made in the constructor and still counts 4 frames, so the recording is written
    // again below with the wrong count.
    miscounted.end.frames = 3;
    Writer writer;
    writer.WriteHeader(miscounted.header);
    for (const Frame& f : miscounted.frames) writer.WriteFrame(f);
    writer.WriteEnd(miscounted.end);
    EXPECT_FALSE(Replay::FromBytes(file(writer.Take(), ""), "miscounted.rec", error));
    // The end is read where a fifth frame would stand, hence "in frame 5" for a file that holds 4.
    EXPECT_NE(error.find("replay miscounted.rec: not a recording of this game: in frame 5: its end counts 3 frames, it holds 4"),
              std::string::npos)
        << error;

    // Extra bytes behind the compressed part; the next case puts one inside it, after the
    // recording's end. Both must be noticed.
    EXPECT_FALSE(Replay::FromBytes(file(sample.bytes, "more"), "longer.rec", error));
    EXPECT_NE(error.find("bytes after its end"), std::string::npos) << error;
    EXPECT_FALSE(Replay::FromBytes(file(sample.bytes + "x", ""), "inside.rec", error));
    EXPECT_NE(error.find("bytes after its end"), std::string::npos) << error;
}
