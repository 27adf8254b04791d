#pragma once
// GPU copies of pictures, found by the picture's address and refreshed when its version,
// width or height changes. A copy not used in a frame is dropped at the end of it, so a
// freed picture whose address is reused never shows its old pixels for long.
#include "platform/media/Image.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace eng {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture for a picture; nullptr or an empty picture gives plain white.
    GLuint Get(const Image* image);
    void EndFrame();
    void Release();
    std::size_t Size() const { return entries.size(); }
    std::uint64_t Uploads() const { return uploads; }

private:
    struct Entry {
        GLuint texture = 0;
        int width = 0, height = 0;
        std::uint64_t version = 0;
        bool used = false;
    };
    void Upload(Entry& entry, const Image& image);

    std::unordered_map<const Image*, Entry> entries;
    GLuint white = 0;
    std::uint64_t uploads = 0;
};

}  // namespace eng
