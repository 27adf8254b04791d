/*
 * Writes a run to a compressed file while it is played. Create puts the magic and version
 * uncompressed at the front; header, frames and end then pass through one recording::Writer and
 * one zlib stream. Input events, commands and a lost focus gather in `pending` until AfterStep
 * encodes them as one frame and clears them. The header must precede the first frame, and Finish
 * must be the last write, since it ends the stream and closes the file. After the first failure
 * Deflate does nothing more.
 */
#include "app/Recorder.h"

#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"

#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// A sync point every this many frames (a minute at 60 frames a second).
constexpr std::uint64_t SYNC_EVERY = 3600;
constexpr std::size_t OUT_CHUNK = 64 * 1024;
// Frames wait in memory until this many bytes are ready, so zlib is called seldom.
constexpr std::size_t IN_CHUNK = 16 * 1024;

}  // namespace

// `open` is set only once deflateInit has succeeded, so the destructor does not end a stream that
// was never started.
struct Recorder::Stream {
    z_stream z{};
    bool open = false;
    ~Stream() {
        if (open) deflateEnd(&z);
    }
};

std::unique_ptr<Recorder> Recorder::Create(const std::filesystem::path& file, std::string& error) {
    std::unique_ptr<Recorder> r(new Recorder());
    r->path = file;
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "cannot write the recording " + file.string() + ": it is a folder";
        return nullptr;
    }
    r->out = std::fopen(file.c_str(), "wb");
    if (!r->out) {
        error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    r->stream = std::make_unique<Stream>();
    // Returning nullptr from here on destroys `r`, whose destructor closes the file just opened.
    if (deflateInit(&r->stream->z, Z_DEFAULT_COMPRESSION) != Z_OK) {
        error = "cannot write the recording " + file.string() + ": zlib does not start";
        return nullptr;
    }
    r->stream->open = true;
    const std::string_view magic = recording::MAGIC;
    if (std::fwrite(magic.data(), 1, magic.size(), r->out) != magic.size() ||
        std::fputc(recording::FORMAT_VERSION, r->out) == EOF) {
        error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    r->written = magic.size() + 1;
    return r;
}

Recorder::~Recorder() {
    // The observer captures `this`, so it must be gone before the recorder is; the engine may have
    // been torn down first.
    if (watching && eng::Engine::Exists())
        if (auto* input = eng::Engine::Get().FindService<eng::InputSystem>()) input->SetObserver({});
    if (out) std::fclose(out);
}

void Recorder::Fail(const std::string& what) {
    if (failed) return;
    failed = true;
    eng::Log::Error("Recording " + path.string() + ": " + what + "; the recording stops here, cut short");
}

void Recorder::Deflate(const std::string& bytes, int flush) {
    if (failed) return;
    z_stream& z = stream->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    unsigned char chunk[OUT_CHUNK];
    do {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        const int rc = deflate(&z, flush);
        // Z_BUF_ERROR is no failure: when the output ended exactly at a full chunk, the extra
        // round gets it with nothing left to write.
        if (rc == Z_STREAM_ERROR) return Fail("zlib failed");
        const std::size_t have = sizeof chunk - z.avail_out;
        if (have > 0 && std::fwrite(chunk, 1, have, out) != have) return Fail(std::string("cannot write: ") + std::strerror(errno));
        written += have;
    } while (z.avail_out == 0);
    if (flush != Z_NO_FLUSH && std::fflush(out) != 0) Fail(std::string("cannot write: ") + std::strerror(errno));
}

void Recorder::WriteHeader(const recording::Header& header) {
    writer.WriteHeader(header);
    Deflate(writer.Take(), Z_SYNC_FLUSH);
}

void Recorder::WatchInput() {
    eng::Engine::Get().Service<eng::InputSystem>().SetObserver([this](const eng::InputEvent& e) { pending.events.push_back(e); });
    watching = true;
}

float Recorder::BeforeStep(float seconds) {
    if (realTime) {
        // The real time so far in whole tenths of a millisecond, so no rounding adds up over a
        // long run, and a paced loop's frames mostly take the same few steps (a recording of
        // such times packs into next to nothing).
        realSeconds += static_cast<double>(seconds);
        // Rounding the running total, not each frame: two frames of 16.66 ms total 166.6 and then
        // 333.2 tenths, so they become 16700 and 16600 microseconds.
        const long long now = std::llround(realSeconds * 1e4) * 100;
        seconds = static_cast<float>(static_cast<double>(now - realMicroseconds) * 1e-6);
        realMicroseconds = now;
    }
    pending.screen = std::pair{eng::Screen::Width(), eng::Screen::Height()};
    pending.seconds = seconds;
    // The loop must step with the returned time, as that is the one recorded.
    return seconds;
}

void Recorder::AfterStep() {
    ++frames;
    writer.WriteFrame(pending);
    pending.commands.clear();
    pending.events.clear();
    pending.focusLost = false;
    const bool sync = frames % SYNC_EVERY == 0;
    if (!sync && writer.Size() < IN_CHUNK) return;
    Deflate(writer.Take(), sync ? Z_SYNC_FLUSH : Z_NO_FLUSH);
}

bool Recorder::Finish(const std::string& state, const std::vector<recording::StoredValue>& store) {
    if (watching && eng::Engine::Exists()) eng::Engine::Get().Service<eng::InputSystem>().SetObserver({});
    watching = false;
    recording::End end;
    end.frames = frames;
    end.seconds = 0;
    if (eng::Engine::Exists()) end.seconds = eng::Time::TimeSinceStart();
    end.focusLost = pending.focusLost;
    // What is still in `pending` came after the last AfterStep, so it belongs to the end and not
    // to a frame.
    end.commands = pending.commands;
    end.state = state;
    end.store = store;
    writer.WriteEnd(end);
    Deflate(writer.Take(), Z_FINISH);
    // fclose writes out what stdio still buffers, so its result counts as a write too. Clearing
    // `out` keeps the destructor from closing it again.
    const bool closedWell = std::fclose(out) == 0;
    out = nullptr;
    if (!closedWell) Fail(std::string("cannot write: ") + std::strerror(errno));
    if (!failed) eng::Log::Info("Recording saved to " + path.string() + " (" + std::to_string(frames) + " frames)");
    return !failed;
}
