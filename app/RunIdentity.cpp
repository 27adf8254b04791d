/*
 * Builds two texts that identify a run: the version with the build id found in the program's own
 * ELF notes in memory, and a checksum over the names and bytes of the files under a folder.
 */
#include "app/RunIdentity.h"

#include <link.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The GNU build id note of the program itself, as hex; empty when it has none.
std::string ProgramBuildId() {
    std::string id;
    // The lambda captures nothing, as a C callback requires, so the result travels through `out`.
    // It returns 1 on each path, which stops the walk after the first object and leaves shared
    // libraries out.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) -> int {
            // The program comes first, with an empty name.
            auto& hex = *static_cast<std::string*>(out);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                // `p_vaddr` is relative to where the program was loaded, so the load address is
                // added.
                const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                const unsigned char* end = at + ph.p_memsz;
                while (at + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) note;
                    std::memcpy(&note, at, sizeof note);
                    const unsigned char* name = at + sizeof note;
                    // Name and descriptor are each padded to 4 bytes: a length of 5 takes (5 + 3)
                    // & ~3 = 8.
                    const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
                    const unsigned char* next = desc + ((note.n_descsz + 3) & ~3u);
                    // A note whose lengths run past the segment ends the search there, before its
                    // name or descriptor is read.
                    if (next > end) break;
                    // The length 4 includes the zero after "GNU", and memcmp compares that zero
                    // too.
                    if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                        char digits[3];
                        for (unsigned j = 0; j < note.n_descsz; ++j) {
                            std::snprintf(digits, sizeof digits, "%02x", desc[j]);
                            hex += digits;
                        }
                        return 1;
                    }
                    at = next;
                }
            }
            return 1;
        },
        &id);
    return id;
}

}  // namespace

std::string BuildIdentity(const std::string& version) {
    const std::string id = ProgramBuildId();
    return id.empty() ? version : version + " build " + id;
}

std::string ContentHash(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // An error ends the listing, and the files found until then are still hashed. A missing root
    // gives a count of 0.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(root));
    // Directory order is unspecified; without sorting, the same content could give different
    // hashes.
    std::sort(files.begin(), files.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<char> buffer(1 << 16);
    for (const auto& rel : files) {
        const std::string name = rel.generic_string();
        // The name's closing zero is hashed too, keeping name and content apart: file "ab" holding
        // "c" differs from file "a" holding "bc".
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(name.c_str()), name.size() + 1);
        std::ifstream in(root / rel, std::ios::binary);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // gcount() limits the hash to the bytes just read, so a short last piece does not
            // bring in leftovers from the one before.
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<std::size_t>(in.gcount()));
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "crc32 %08lx of %zu files", crc & 0xffffffffUL, files.size());
    return text;
}
