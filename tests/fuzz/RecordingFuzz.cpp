// A recording's bytes (what a replay unpacks from its file), of any kind: the reader either
// refuses them with a FormatError or reads them whole, and what it reads writes back into bytes
// that read back the same. The same bytes packed into a file as the game packs it reach the
// replay's checks, which refuse them with a message naming the file or accept them.
#include "app/RecordingFormat.h"
#include "app/Replay.h"
#include "tests/fuzz/FuzzContent.h"

#include <zlib.h>

#include <bit>
#include <cstdlib>

namespace {

struct Read {
    recording::Header header;
    std::vector<recording::Frame> frames;
    recording::End end;
};

bool ReadAll(const std::string& bytes, Read& out) {
    try {
        recording::Reader reader(bytes);
        out.header = reader.ReadHeader();
        while (auto frame = reader.ReadFrame()) out.frames.push_back(std::move(*frame));
        out.end = reader.ReadEnd();
        return true;
    } catch (const recording::FormatError&) {
        return false;
    }
}

bool SameEvents(const std::vector<eng::InputEvent>& a, const std::vector<eng::InputEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].name != b[i].name || a[i].down != b[i].down) return false;
        if (a[i].kind == eng::InputEventKind::Pointer && a[i].action != b[i].action) return false;
        if (a[i].kind == eng::InputEventKind::Pointer && a[i].action == eng::PointerAction::Up) continue;
        if (std::bit_cast<std::uint64_t>(a[i].value) != std::bit_cast<std::uint64_t>(b[i].value)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzzing::Text(data, size);
    Read first;
    if (ReadAll(bytes, first)) {
        recording::Writer writer;
        writer.WriteHeader(first.header);
        // The writer keeps a screen size only where it changes: hand it the size each frame had.
        std::optional<std::pair<int, int>> screen;
        for (recording::Frame frame : first.frames) {
            if (frame.screen) screen = frame.screen;
            frame.screen = screen;
            writer.WriteFrame(frame);
        }
        writer.WriteEnd(first.end);
        Read second;
        if (!ReadAll(writer.Take(), second)) std::abort();
        if (second.frames.size() != first.frames.size() || !(second.header.store == first.header.store) ||
            second.header.seed != first.header.seed || second.end.state != first.end.state ||
            !(second.end.store == first.end.store) || second.end.commands != first.end.commands)
            std::abort();
        for (std::size_t i = 0; i < first.frames.size(); ++i) {
            const recording::Frame& a = first.frames[i];
            const recording::Frame& b = second.frames[i];
            if (std::bit_cast<std::uint32_t>(a.seconds) != std::bit_cast<std::uint32_t>(b.seconds) ||
                a.focusLost != b.focusLost || a.commands != b.commands || !SameEvents(a.events, b.events))
                std::abort();
        }
    }

    // As a file: the magic, the format and the bytes packed by zlib.
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::string file(recording::MAGIC);
    file.push_back(static_cast<char>(recording::FORMAT_VERSION));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, data, static_cast<uLong>(size)) != Z_OK) std::abort();
    file.append(packed.data(), packedSize);
    std::string error;
    const auto replay = Replay::FromBytes(file, "fuzz.rec", error);
    if (!replay && error.rfind("replay fuzz.rec: ", 0) != 0) std::abort();
    if (replay && replay->End().frames != first.frames.size()) std::abort();
    return 0;
}
