/*
 * Loads a recording into memory, proves it readable by decoding all of it, then feeds it to the
 * game one step at a time. Load gathers the bytes and FromBytes checks the magic and the format
 * byte, unpacks the rest and walks the frames with one reader before opening a second for
 * playback. During play, BeforeStep applies the frame held in `next` and AfterStep moves on to the
 * following one, so the two must alternate. An empty `next` means the frames are used up, which is
 * when PlayTrailing is due.
 */
#include "app/Replay.h"

#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"

#include <zlib.h>

#include <fstream>

namespace {

enum class Unpacked : std::int32_t { Whole = 0, CutShort = 1, Damaged = 2, TooLarge = 3 };

// Inflates the zlib stream after the file's first bytes; says how far it got.
Unpacked Inflate(std::string_view packed, std::string& out, std::string& why, std::size_t& trailing) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        why = "zlib does not start";
        return Unpacked::Damaged;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    Unpacked result = Unpacked::CutShort;
    char chunk[64 * 1024];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        const int rc = inflate(&z, Z_NO_FLUSH);
        // `avail_out` is the room left, so the difference is what this call wrote: with 60000 of
        // 65536 left, 5536 bytes are appended.
        out.append(chunk, sizeof chunk - z.avail_out);
        // Checked after each chunk, so a small file that unpacks to something huge overshoots the
        // limit by one chunk at most.
        if (out.size() > Replay::MAX_BYTES) {
            result = Unpacked::TooLarge;
            break;
        }
        if (rc == Z_STREAM_END) {
            result = Unpacked::Whole;
            break;
        }
        if (rc == Z_OK) continue;
        // The output chunk is empty at each call, so a lack of progress with no input left means
        // the stream stops before its end.
        if (rc == Z_BUF_ERROR && z.avail_in == 0) {
            result = Unpacked::CutShort;
            break;
        }
        why = z.msg ? z.msg : "zlib error " + std::to_string(rc);
        result = Unpacked::Damaged;
        break;
    }
    trailing = z.avail_in;
    inflateEnd(&z);
    return result;
}

}  // namespace

std::unique_ptr<Replay> Replay::Load(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "replay " + name + ": cannot read it: it is a folder";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "replay " + name + ": cannot read it";
        return nullptr;
    }
    // Read in pieces up to the limit: a device or a pipe has no size to look at first.
    std::string bytes;
    char chunk[64 * 1024];
    const std::string_view magic = recording::MAGIC;
    // The last piece is usually short, which makes read() fail while gcount() still holds its
    // length. A file of 70000 bytes gives 65536, then 4464 from a failed read, then 0, which ends
    // the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Whatever does not begin as a recording is refused before more of it is read.
        if (bytes.size() >= magic.size() && std::string_view(bytes).substr(0, magic.size()) != magic) break;
        if (bytes.size() > MAX_BYTES) {
            error = "replay " + name + ": more bytes than a recording may hold";
            return nullptr;
        }
    }
    // An ordinary end of file sets eof and fail but not bad, so this catches real read errors
    // alone.
    if (in.bad()) {
        error = "replay " + name + ": cannot read it";
        return nullptr;
    }
    // A file dropped early for its first bytes comes here too, and FromBytes words the refusal.
    return FromBytes(bytes, name, error);
}

std::unique_ptr<Replay> Replay::FromBytes(const std::string& bytes, const std::string& fileName, std::string& error) {
    const std::string prefix = "replay " + fileName + ": ";
    const std::string_view magic = recording::MAGIC;
    // The extra byte is the format version, so reading it below stays in range.
    if (bytes.size() < magic.size() + 1 || std::string_view(bytes).substr(0, magic.size()) != magic) {
        error = prefix + "not a recording of this game (it does not begin as one)";
        return nullptr;
    }
    // Through the unsigned type a byte of 200 is reported as 200, not as -56.
    const auto version = static_cast<std::uint8_t>(bytes[magic.size()]);
    if (version != recording::FORMAT_VERSION) {
        error = prefix + "a recording in format " + std::to_string(version) + ", this build reads format " +
                std::to_string(recording::FORMAT_VERSION);
        return nullptr;
    }

    std::unique_ptr<Replay> r(new Replay());
    r->name = fileName;
    std::string why;
    std::size_t trailing = 0;
    // Only TooLarge is refused right away. A cut or damaged stream goes on to the frame walk, so
    // that the message can name the frame.
    const Unpacked unpacked = Inflate(std::string_view(bytes).substr(magic.size() + 1), r->data, why, trailing);
    if (unpacked == Unpacked::TooLarge) {
        error = prefix + "unpacks to more than a recording may hold";
        return nullptr;
    }

    // Reads every frame once, so nothing can go wrong once the game has started.
    recording::Reader reader(r->data);
    std::uint64_t frames = 0;
    // `frames` counts whole frames, so a failure after three of them is "in frame 4". What went
    // wrong in unpacking outranks `what`, since a reader error is then only its consequence.
    auto refuse = [&](const std::string& what) {
        const std::string frame = frames == 0 ? std::string("at its start") : "in frame " + std::to_string(frames + 1);
        if (unpacked == Unpacked::CutShort)
            error = prefix + "cut short " + frame + " (" + std::to_string(frames) +
                    " whole frames; was the recording game killed?)";
        else if (unpacked == Unpacked::Damaged)
            error = prefix + "damaged " + frame + " (" + why + ")";
        else
            error = prefix + "not a recording of this game: " + frame + ": " + what;
        return nullptr;
    };
    try {
        r->header = reader.ReadHeader();
        bool first = true;
        while (const auto frame = reader.ReadFrame()) {
            if (first && frame->screen) r->firstScreen = *frame->screen;
            first = false;
            ++frames;
        }
        r->end = reader.ReadEnd();
    } catch (const recording::FormatError& e) {
        return refuse(e.what());
    }
    // The frames can all decode although the zlib stream did not finish, for example when only its
    // closing checksum is missing or wrong.
    if (unpacked != Unpacked::Whole) return refuse("");
    // Two kinds of leftover: unpacked bytes after the recording's end, and packed bytes after the
    // zlib stream.
    if (!reader.AtEnd() || trailing > 0) return refuse("bytes after its end");
    if (r->end.frames != frames)
        return refuse("its end counts " + std::to_string(r->end.frames) + " frames, it holds " + std::to_string(frames));

    // The first reader is used up, so playback starts over and must pass the header to reach the
    // frames. With no frames `next` stays empty and the replay is Finished at once.
    r->cursor = std::make_unique<recording::Reader>(r->data);
    r->cursor->ReadHeader();
    r->next = r->cursor->ReadFrame();
    return r;
}

void Replay::SetActions(std::function<void()> onFocusLost, std::function<void(const std::string& line)> onCommand) {
    focusLost = std::move(onFocusLost);
    command = std::move(onCommand);
}

// The caller's own step time is ignored: the recorded one is returned, or 0 after the last frame.
float Replay::BeforeStep(float) {
    if (!next) return 0;
    const recording::Frame& frame = *next;
    // Every frame: a replay's window may have a size of its own, which the game must not see.
    if (frame.screen) screen = *frame.screen;
    // `screen` keeps the last recorded size, so a frame that carries none is played at the size of
    // an earlier one.
    eng::Screen::SetSize(screen.first, screen.second);
    if (frame.focusLost && focusLost) focusLost();
    for (const std::string& line : frame.commands)
        if (command) command(line);
    // What the devices sent since the last frame never reached the recorded game.
    eng::InputSystem& input = eng::Engine::Get().Service<eng::InputSystem>();
    // Clearing must come before queueing, or it would drop the recorded events as well.
    input.ClearQueue();
    for (const eng::InputEvent& e : frame.events) input.Queue(e);
    return frame.seconds;
}

void Replay::AfterStep() {
    if (!next) return;
    ++played;
    next = cursor->ReadFrame();  // read once already: it cannot fail now
}

void Replay::PlayTrailing() {
    if (end.focusLost && focusLost) focusLost();
    for (const std::string& line : end.commands)
        if (command) command(line);
}
