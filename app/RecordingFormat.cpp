/*
 * Turns the parts of a recording into bytes and back, and copies values between a recording and a
 * settings store. Writer and Reader mirror each other: both remember the last frame time, pointer
 * and stick and code the next ones as differences, so they must update these at the same points,
 * and a stream can only be decoded from its beginning. Writer appends to a buffer that Take
 * empties; Reader moves `at` through its view and throws FormatError at the first thing that
 * breaks a rule. The order is the header, frames until ReadFrame returns none, then the end. A
 * change to one side needs the same change to the other.
 */
#include "app/RecordingFormat.h"

#include "platform/base/Numbers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace recording {

namespace {

using Kind = eng::SettingsStore::Kind;

// Pointer positions on a grid of a quarter pixel (every mouse position is on it, on screens
// scaled by 1.25, 1.5 or 2 too), stick pushes on SDL's own steps of 1/32767.
constexpr float POINTER_GRID = 4.0f;
constexpr float STICK_GRID = 32767.0f;
// A delta on the grid beyond this is taken for damage, not a move.
constexpr std::int64_t MAX_GRID_STEP = std::int64_t{1} << 52;

// Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself, neither of which == on floats
// does.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// These numbers go into the file as they are, so renumbering them would make existing recordings
// decode as other events.
enum class EventCode : std::uint8_t {
    PointerDown = 0,
    PointerMove = 1,
    PointerUp = 2,
    KeyDown = 3,
    KeyUp = 4,
    PadStick = 5,
    PadButtonDown = 6,
    PadButtonUp = 7,
    PointerStep = 8,  // a move of whole pixels, -8 to 7 each way, in one byte: most of a drag
};

// The one-byte form of a move from `from` to `to`, when it has one.
std::optional<std::uint8_t> PointerStep(eng::Vec2 from, eng::Vec2 to) {
    const float dx = std::nearbyint(to.x - from.x), dy = std::nearbyint(to.y - from.y);
    if (dx < -8 || dx > 7 || dy < -8 || dy > 7) return std::nullopt;
    // The reader adds the rounded step to its own last position, so the sum must give the target
    // bit for bit. A move from 10 to 10.25 rounds to a step of 0, fails here and takes the longer
    // form.
    if (Bits(from.x + dx) != Bits(to.x) || Bits(from.y + dy) != Bits(to.y)) return std::nullopt;
    // Adding 8 makes each step fit four bits: a move of (3, -2) becomes 11 and 6, so the byte is
    // 0xB6.
    return static_cast<std::uint8_t>((static_cast<int>(dx) + 8) << 4 | (static_cast<int>(dy) + 8));
}

// Interleaves the signs so that small steps either way give small numbers and short varints: 0,
// -1, 1, -2 become 0, 1, 2, 3.
std::uint64_t Zigzag(std::int64_t v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }
std::int64_t Unzigzag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

// The grid step that gives exactly `v`, when there is one.
std::optional<std::int64_t> OnGrid(float v, float scale) {
    // With a scale of 4, 10.25 gives step 41, which divides back to 10.25. 10.3 also rounds to 41,
    // but that is not the same float, so it has no step.
    const double scaled = std::nearbyint(static_cast<double>(v) * scale);
    // Written as a negated "less than" so that NaN fails it too; the cast below is only defined
    // for values an int64 can hold.
    if (!(std::fabs(scaled) < 1e15)) return std::nullopt;
    const auto k = static_cast<std::int64_t>(scaled);
    if (Bits(static_cast<float>(k) / scale) != Bits(v)) return std::nullopt;
    return k;
}

// Whole microseconds, the way both sides work them out from a frame time.
std::int64_t Microseconds(float seconds) { return std::llround(static_cast<double>(seconds) * 1e6); }
// The same arithmetic as in Recorder::BeforeStep, so frame times of ordinary length that were
// rounded there come back with the same bits and take the short form.
float FromMicroseconds(std::int64_t us) { return static_cast<float>(static_cast<double>(us) * 1e-6); }

}  // namespace

// The key has to match as well. Only the field that `kind` selects is compared, so what the other
// fields hold makes no difference.
bool StoredValue::operator==(const StoredValue& other) const {
    if (key != other.key || kind != other.kind) return false;
    switch (kind) {
        case Kind::Int: return intValue == other.intValue;
        case Kind::Float: return Bits(floatValue) == Bits(other.floatValue);
        case Kind::Text: return text == other.text;
    }
    // Reached for a kind outside the three above: such a value equals nothing, not even itself.
    return false;
}

std::string StoredValue::ValueText() const {
    switch (kind) {
        case Kind::Int: return eng::FormatInt(intValue);
        case Kind::Float: return std::isfinite(floatValue) ? eng::FormatFloat(floatValue) : std::string("NaN");
        case Kind::Text: return "\"" + text + "\"";
    }
    return "";
}

std::vector<StoredValue> ReadStore(const eng::SettingsStore& store) {
    std::vector<StoredValue> values;
    for (const std::string& key : store.Keys()) {
        const auto kind = store.KindOf(key);
        if (!kind) continue;
        StoredValue v;
        v.key = key;
        v.kind = *kind;
        switch (*kind) {
            case Kind::Int: v.intValue = store.GetInt(key, 0); break;
            case Kind::Float: v.floatValue = store.GetFloat(key, 0.0f); break;
            case Kind::Text: v.text = store.GetString(key, ""); break;
            default: continue;  // a kind of a newer build: this build never reads it
        }
        values.push_back(std::move(v));
    }
    return values;
}

// Keys that the store already has and `values` lacks are left alone, so the result is an exact
// copy only when the store starts empty.
void WriteStore(eng::SettingsStore& store, const std::vector<StoredValue>& values) {
    eng::StoreBatch batch(store);
    for (const StoredValue& v : values) {
        switch (v.kind) {
            case Kind::Int: store.SetInt(v.key, v.intValue); break;
            case Kind::Float: store.SetFloat(v.key, v.floatValue); break;
            case Kind::Text: store.SetString(v.key, v.text); break;
        }
    }
}

// --- Writer ---------------------------------------------------------------------------------

std::string Writer::Take() {
    std::string out;
    // Only the bytes are handed over. The remembered time, screen, pointer and stick stay, so the
    // next frame's differences carry on across the cut between two pieces.
    out.swap(bytes);
    return out;
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
// Zero still takes one byte.
void Writer::Varint(std::uint64_t value) {
    while (value >= 0x80) {
        bytes.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    bytes.push_back(static_cast<char>(value));
}

// Without the zigzag step a small negative number would fill all ten bytes of a varint.
void Writer::Signed(std::int64_t value) { Varint(Zigzag(value)); }

void Writer::Float(float value) {
    const std::uint32_t b = Bits(value);
    // Shifting the bits out, rather than copying memory, gives the same byte order on every
    // machine.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((b >> (8 * i)) & 0xff));
}

void Writer::Double(double value) {
    const auto b = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((b >> (8 * i)) & 0xff));
}

void Writer::Text(std::string_view text) {
    Varint(text.size());
    bytes.append(text);
}

void Writer::Values(const std::vector<StoredValue>& values) {
    Varint(values.size());
    for (const StoredValue& v : values) {
        Text(v.key);
        // The kind is stored as its number in eng::SettingsStore, so that enum's numbering is part
        // of the file format.
        bytes.push_back(static_cast<char>(v.kind));
        switch (v.kind) {
            case Kind::Int: Signed(v.intValue); break;
            case Kind::Float: Float(v.floatValue); break;
            case Kind::Text: Text(v.text); break;
        }
    }
}

void Writer::Axis(float value, float& previous, float scale) {
    const auto k = OnGrid(value, scale);
    const auto p = OnGrid(previous, scale);
    // Both ends must be on the grid, because the reader works out the previous step from its own
    // last value. One value off the grid thus costs two long forms: the way there and the way
    // back.
    if (k && p)
        Varint(Zigzag(*k - *p) << 1);
    else
        Varint((Zigzag(static_cast<std::int64_t>(Bits(value)) - static_cast<std::int64_t>(Bits(previous))) << 1) | 1);
    previous = value;
}

void Writer::Event(const eng::InputEvent& e) {
    switch (e.kind) {
        case eng::InputEventKind::Pointer:
            // A release is its code alone: no position is written, and `lastPointer` stays where
            // the last press or move left it.
            if (e.action == eng::PointerAction::Up) {
                bytes.push_back(static_cast<char>(EventCode::PointerUp));
                return;
            }
            // Only moves have the short form, since its code also stands for the action; a press
            // is always written with its full position.
            if (e.action == eng::PointerAction::Move)
                if (const auto step = PointerStep(lastPointer, e.value)) {
                    bytes.push_back(static_cast<char>(EventCode::PointerStep));
                    bytes.push_back(static_cast<char>(*step));
                    lastPointer = e.value;
                    return;
                }
            bytes.push_back(static_cast<char>(e.action == eng::PointerAction::Down ? EventCode::PointerDown
                                                                                   : EventCode::PointerMove));
            Axis(e.value.x, lastPointer.x, POINTER_GRID);
            Axis(e.value.y, lastPointer.y, POINTER_GRID);
            return;
        case eng::InputEventKind::Key:
            bytes.push_back(static_cast<char>(e.down ? EventCode::KeyDown : EventCode::KeyUp));
            Text(e.name);
            return;
        case eng::InputEventKind::PadStick:
            bytes.push_back(static_cast<char>(EventCode::PadStick));
            Axis(e.value.x, lastStick.x, STICK_GRID);
            Axis(e.value.y, lastStick.y, STICK_GRID);
            return;
        case eng::InputEventKind::PadButton: {
            bytes.push_back(static_cast<char>(e.down ? EventCode::PadButtonDown : EventCode::PadButtonUp));
            const auto* begin = std::begin(eng::InputSystem::PAD_BUTTONS);
            const auto* it = std::find_if(begin, std::end(eng::InputSystem::PAD_BUTTONS),
                                          [&](const char* name) { return e.name == name; });
            // The button is stored as its place in PAD_BUTTONS, so reordering that table would
            // change the meaning of existing recordings.
            bytes.push_back(static_cast<char>(it - begin));
            return;
        }
    }
}

void Writer::WriteHeader(const Header& h) {
    Text(h.build);
    Text(h.contentHash);
    Varint(h.seed);
    Text(h.scene);
    // Bit 0 is headless and bit 1 real time, so a windowed run on real frame times writes 2.
    // ReadHeader refuses the other bits.
    bytes.push_back(static_cast<char>((h.headless ? 1 : 0) | (h.realTime ? 2 : 0)));
    Values(h.store);
}

void Writer::WriteFrame(const Frame& f) {
    std::uint8_t tag = 0;
    // `lastSeconds` starts at -1, which no valid frame time equals, so the first frame carries its
    // time.
    if (Bits(f.seconds) != Bits(lastSeconds)) tag |= TAG_TIME;
    // The recorder hands every frame the screen's size; only changes are kept.
    if (f.screen && f.screen != lastScreen) tag |= TAG_SCREEN;
    if (f.focusLost) tag |= TAG_FOCUS;
    if (!f.commands.empty()) tag |= TAG_COMMANDS;
    if (!f.events.empty()) tag |= TAG_EVENTS;
    // A frame in which nothing changed is this one byte, 0. Frame tags stay within TAG_ALL, so
    // none can be mistaken for END_TAG.
    bytes.push_back(static_cast<char>(tag));
    // The order of these blocks is the format: ReadFrame takes the parts in the same order, and
    // nothing but the tag marks where one begins.
    if (tag & TAG_SCREEN) {
        Varint(static_cast<std::uint64_t>(f.screen->first));
        Varint(static_cast<std::uint64_t>(f.screen->second));
        lastScreen = f.screen;
    }
    if (tag & TAG_COMMANDS) {
        Varint(f.commands.size());
        for (const std::string& c : f.commands) Text(c);
    }
    if (tag & TAG_TIME) {
        const std::int64_t us = Microseconds(f.seconds);
        // The short form is used only if the microseconds give back the very same float. After a
        // frame of 16700, one of 16600 has the difference -100, which zigzag makes 199 and the
        // shift 398.
        if (us >= 0 && Bits(FromMicroseconds(us)) == Bits(f.seconds)) {
            Varint(Zigzag(us - lastMicroseconds) << 1);
        } else {
            // Shifted differences are even, so an odd 1 is free to announce a raw float.
            Varint(1);
            Float(f.seconds);
        }
        // Updated after a raw float too, with the rounded time, because the reader does the same
        // and the next difference starts from it.
        lastMicroseconds = us;
        lastSeconds = f.seconds;
    }
    if (tag & TAG_EVENTS) {
        Varint(f.events.size());
        for (const eng::InputEvent& e : f.events) Event(e);
    }
}

void Writer::WriteEnd(const End& end) {
    // The mark stands where the next frame's tag would, and ReadFrame consumes it, so ReadEnd
    // begins with the frame count.
    bytes.push_back(static_cast<char>(END_TAG));
    Varint(end.frames);
    Double(end.seconds);
    bytes.push_back(static_cast<char>(end.focusLost ? 1 : 0));
    Varint(end.commands.size());
    for (const std::string& c : end.commands) Text(c);
    Text(end.state);
    Values(end.store);
}

// --- Reader ---------------------------------------------------------------------------------

std::uint8_t Reader::Byte() {
    // Numbers of every form are read through here, so data that stops early throws instead of
    // being read past its end.
    if (at >= bytes.size()) throw FormatError("it ends in the middle of an entry");
    return static_cast<std::uint8_t>(bytes[at++]);
}

std::uint64_t Reader::Varint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint8_t b = Byte();
        // The tenth byte has room for a single bit, bit 63. Other value bits would be shifted out
        // unnoticed, and a set continuation bit ends in the error below.
        if (shift == 63 && (b & 0x7e)) throw FormatError("a number is too large");
        value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return value;
    }
    throw FormatError("a number runs on past ten bytes");
}

std::int64_t Reader::Signed() { return Unzigzag(Varint()); }

float Reader::Float() {
    std::uint32_t b = 0;
    for (int i = 0; i < 4; ++i) b |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return std::bit_cast<float>(b);
}

double Reader::Double() {
    std::uint64_t b = 0;
    for (int i = 0; i < 8; ++i) b |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return std::bit_cast<double>(b);
}

std::size_t Reader::Count(std::size_t limit, const char* what) {
    const std::uint64_t n = Varint();
    // Compared at 64 bits, before the cast, so a huge count cannot shrink to a small one where
    // size_t is narrower.
    if (n > limit) throw FormatError(std::string("too many ") + what + " (" + std::to_string(n) + ")");
    return static_cast<std::size_t>(n);
}

std::string Reader::Text(std::size_t limit) {
    const std::uint64_t n = Varint();
    if (n > limit) throw FormatError("a text of " + std::to_string(n) + " bytes, more than " + std::to_string(limit));
    // `at` never passes the size, so this subtraction cannot wrap. The check comes before substr,
    // which would quietly return a shorter text.
    if (n > bytes.size() - at) throw FormatError("it ends in the middle of a text");
    std::string text(bytes.substr(at, static_cast<std::size_t>(n)));
    at += static_cast<std::size_t>(n);
    return text;
}

std::vector<StoredValue> Reader::Values() {
    const std::size_t n = Count(MAX_STORED_VALUES, "stored values");
    std::vector<StoredValue> values;
    // The count is only a claim until the entries have been read, so it reserves 4096 places at
    // most; a longer list grows as its values arrive.
    values.reserve(std::min<std::size_t>(n, 4096));
    for (std::size_t i = 0; i < n; ++i) {
        StoredValue v;
        v.key = Text(MAX_TEXT);
        const std::uint8_t kind = Byte();
        switch (kind) {
            case static_cast<std::uint8_t>(Kind::Int): {
                const std::int64_t n64 = Signed();
                // The varint can carry 64 bits, so the range is checked before the value is
                // narrowed to int.
                if (n64 < std::numeric_limits<int>::min() || n64 > std::numeric_limits<int>::max())
                    throw FormatError("the stored int " + v.key + " is out of range");
                v.intValue = static_cast<int>(n64);
                break;
            }
            case static_cast<std::uint8_t>(Kind::Float): v.floatValue = Float(); break;
            case static_cast<std::uint8_t>(Kind::Text): v.text = Text(MAX_TEXT); break;
            // An unknown kind has to stop the reading: the length of its value is unknown, so the
            // start of the next entry could not be found.
            default: throw FormatError("the stored value " + v.key + " has an unknown kind " + std::to_string(kind));
        }
        v.kind = static_cast<Kind>(kind);
        values.push_back(std::move(v));
    }
    return values;
}

// Undoes Writer::Axis. `previous` changes only after every check has passed, and x and y each need
// their own, as the writer keeps them apart.
float Reader::Axis(float& previous, float scale, float limit, const char* what) {
    const std::uint64_t code = Varint();
    const std::int64_t delta = Unzigzag(code >> 1);
    float value = 0;
    if ((code & 1) == 0) {
        const auto p = OnGrid(previous, scale);
        if (!p) throw FormatError(std::string("a ") + what + " steps on the grid from a value off it");
        // The previous step is below 1e15 and this bounds the difference, so their sum stays well
        // inside an int64.
        if (delta > MAX_GRID_STEP || delta < -MAX_GRID_STEP) throw FormatError(std::string("a ") + what + " jumps too far");
        value = static_cast<float>(*p + delta) / scale;
    } else {
        // Dropping the form bit leaves `delta` within 2^62 either way, so this sum cannot overflow
        // although it comes before the range check.
        const std::int64_t b = static_cast<std::int64_t>(Bits(previous)) + delta;
        if (delta > (std::int64_t{1} << 33) || delta < -(std::int64_t{1} << 33) || b < 0 ||
            b > std::numeric_limits<std::uint32_t>::max())
            throw FormatError(std::string("a ") + what + " is out of range");
        value = std::bit_cast<float>(static_cast<std::uint32_t>(b));
    }
    // The finite check is needed beside the limit, because a NaN compares false with everything
    // and would pass the second test.
    if (!std::isfinite(value) || std::fabs(value) > limit)
        throw FormatError(std::string("a ") + what + " is out of range");
    previous = value;
    return value;
}

eng::InputEvent Reader::Event() {
    eng::InputEvent e;
    const std::uint8_t code = Byte();
    switch (static_cast<EventCode>(code)) {
        case EventCode::PointerDown:
        case EventCode::PointerMove: {
            e.kind = eng::InputEventKind::Pointer;
            e.action = code == static_cast<std::uint8_t>(EventCode::PointerDown) ? eng::PointerAction::Down
                                                                                 : eng::PointerAction::Move;
            const float maxPosition = std::numeric_limits<float>::max();
            e.value.x = Axis(lastPointer.x, POINTER_GRID, maxPosition, "pointer position");
            e.value.y = Axis(lastPointer.y, POINTER_GRID, maxPosition, "pointer position");
            return e;
        }
        case EventCode::PointerStep: {
            e.kind = eng::InputEventKind::Pointer;
            e.action = eng::PointerAction::Move;
            const std::uint8_t step = Byte();
            // The high four bits are x and the low four y, each less 8: 0xB6 gives 11 - 8 = 3 and
            // 6 - 8 = -2.
            e.value = lastPointer + eng::Vec2(static_cast<float>((step >> 4) - 8), static_cast<float>((step & 15) - 8));
            if (!std::isfinite(e.value.x) || !std::isfinite(e.value.y)) throw FormatError("a pointer position is out of range");
            // The next pointer event counts from here, just as the writer moved its own
            // `lastPointer` after the short form.
            lastPointer = e.value;
            return e;
        }
        case EventCode::PointerUp:
            e.kind = eng::InputEventKind::Pointer;
            e.action = eng::PointerAction::Up;
            return e;
        case EventCode::KeyDown:
        case EventCode::KeyUp:
            e.kind = eng::InputEventKind::Key;
            e.down = code == static_cast<std::uint8_t>(EventCode::KeyDown);
            e.name = Text(MAX_NAME);
            if (e.name.empty()) throw FormatError("a key without a name");
            return e;
        case EventCode::PadStick:
            e.kind = eng::InputEventKind::PadStick;
            // x has to be read before y, the order in which they were written; separate statements
            // guarantee it.
            e.value.x = Axis(lastStick.x, STICK_GRID, 1.0f, "stick push");
            e.value.y = Axis(lastStick.y, STICK_GRID, 1.0f, "stick push");
            return e;
        case EventCode::PadButtonDown:
        case EventCode::PadButtonUp: {
            e.kind = eng::InputEventKind::PadButton;
            e.down = code == static_cast<std::uint8_t>(EventCode::PadButtonDown);
            const std::uint8_t index = Byte();
            // The index comes straight from the data, so it is checked before it is used on the
            // table.
            if (index >= std::size(eng::InputSystem::PAD_BUTTONS))
                throw FormatError("a gamepad button numbered " + std::to_string(index));
            e.name = eng::InputSystem::PAD_BUTTONS[index];
            return e;
        }
    }
    // The switch has no default, so a code that matches no EventCode falls through to this error.
    throw FormatError("an input event of unknown kind " + std::to_string(code));
}

Header Reader::ReadHeader() {
    Header h;
    h.build = Text(MAX_NAME);
    h.contentHash = Text(MAX_NAME);
    const std::uint64_t seed = Varint();
    // The seed was written as a general varint, which can hold more than the 32 bits the header
    // keeps.
    if (seed > std::numeric_limits<std::uint32_t>::max()) throw FormatError("the seed is out of range");
    h.seed = static_cast<std::uint32_t>(seed);
    h.scene = Text(MAX_NAME);
    if (h.scene.empty()) throw FormatError("no start scene");
    const std::uint8_t flags = Byte();
    if (flags & ~3u) throw FormatError("unknown header flags");
    h.headless = flags & 1;
    h.realTime = flags & 2;
    h.store = Values();
    return h;
}

std::optional<Frame> Reader::ReadFrame() {
    const std::uint8_t tag = Byte();
    // Tested before the mask below, which would refuse the end mark as an unknown bit.
    if (tag == END_TAG) return std::nullopt;
    if (tag & ~TAG_ALL) throw FormatError("a frame of unknown kind " + std::to_string(tag));
    Frame f;
    if (tag & TAG_SCREEN) {
        const std::uint64_t w = Varint();
        const std::uint64_t h = Varint();
        if (w < 1 || h < 1 || w > MAX_SCREEN_SIDE || h > MAX_SCREEN_SIDE)
            throw FormatError("a screen of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
        f.screen = std::pair{static_cast<int>(w), static_cast<int>(h)};
        // Remembered only to show that a size has been given. A frame without a change leaves
        // `screen` empty, so the caller keeps the size it has.
        lastScreen = f.screen;
    } else if (!lastScreen) {
        throw FormatError("the first frame does not say the screen's size");
    }
    f.focusLost = tag & TAG_FOCUS;
    if (tag & TAG_COMMANDS) {
        const std::size_t n = Count(MAX_COMMANDS_PER_FRAME, "commands in one frame");
        for (std::size_t i = 0; i < n; ++i) f.commands.push_back(Text(MAX_TEXT));
    }
    if (tag & TAG_TIME) {
        const std::uint64_t code = Varint();
        if (code == 1) {
            f.seconds = Float();
        } else if (code & 1) {
            throw FormatError("a frame time of unknown form");
        } else {
            const std::int64_t delta = Unzigzag(code >> 1);
            const auto maxUs = static_cast<std::int64_t>(MAX_FRAME_SECONDS) * 1000000;
            // Bounding the difference keeps the sum below within an int64; the frame time it
            // yields is checked again further down.
            if (delta > maxUs || delta < -maxUs) throw FormatError("a frame time out of range");
            f.seconds = FromMicroseconds(lastMicroseconds + delta);
        }
        if (!std::isfinite(f.seconds) || f.seconds < 0 || f.seconds > MAX_FRAME_SECONDS)
            throw FormatError("a frame time out of range");
        // Rounded from the float again, as the writer does, so that both sides count the next
        // difference from the same number in either form.
        lastMicroseconds = Microseconds(f.seconds);
        lastSeconds = f.seconds;
    } else if (lastSeconds < 0) {
        throw FormatError("the first frame does not say its game time");
    }
    // A frame without a time repeats the last one; the check above makes sure there is one.
    f.seconds = lastSeconds;
    if (tag & TAG_EVENTS) {
        const std::size_t n = Count(MAX_EVENTS_PER_FRAME, "input events in one frame");
        // At most 256 places up front, as the count may be far larger than the events that follow.
        f.events.reserve(std::min<std::size_t>(n, 256));
        for (std::size_t i = 0; i < n; ++i) f.events.push_back(Event());
    }
    return f;
}

// Call this only after ReadFrame has returned none, which leaves `at` just past the end mark. It
// stops after the store's values; AtEnd tells whether bytes remain.
End Reader::ReadEnd() {
    End end;
    end.frames = Varint();
    end.seconds = Double();
    if (!std::isfinite(end.seconds) || end.seconds < 0) throw FormatError("the end's game time is out of range");
    const std::uint8_t flags = Byte();
    if (flags & ~1u) throw FormatError("unknown end flags");
    end.focusLost = flags & 1;
    const std::size_t n = Count(MAX_COMMANDS_PER_FRAME, "commands after the last frame");
    for (std::size_t i = 0; i < n; ++i) end.commands.push_back(Text(MAX_TEXT));
    end.state = Text(MAX_TEXT);
    end.store = Values();
    return end;
}

}  // namespace recording
