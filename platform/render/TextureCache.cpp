/*
 * Hands out OpenGL textures for images, uploading only when the cached copy is absent or out of
 * date. Get marks the entry it returns as used, and EndFrame deletes entries left unmarked since
 * the previous EndFrame, then clears the marks for the next round. Every method that creates or
 * deletes textures, the destructor included, needs the GL context to be current.
 */
#include "platform/render/TextureCache.h"

namespace eng {

TextureCache::~TextureCache() { Release(); }

void TextureCache::Release() {
    for (auto& [image, entry] : entries) glDeleteTextures(1, &entry.texture);
    entries.clear();
    if (white) glDeleteTextures(1, &white);
    // Zeroed so that the destructor can follow an explicit Release, and a later Get makes a new
    // white texture.
    white = 0;
}

void TextureCache::Upload(Entry& entry, const Image& image) {
    // A refresh keeps the existing texture name and replaces only its contents.
    if (!entry.texture) glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up as they are stored (top row first); the shaders flip v to match.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.width = image.width;
    entry.height = image.height;
    entry.version = image.version;
    ++uploads;
}

GLuint TextureCache::Get(const Image* image) {
    // The byte count is worked out in size_t to avoid int overflow; a 2x2 image needs 16 bytes. A
    // shorter buffer would make the upload read past its end, so it gets the white texture
    // instead.
    const bool usable = image && !image->Empty() &&
                        image->rgba.size() >= static_cast<std::size_t>(image->width) * image->height * 4;
    if (!usable) {
        if (!white) {
            const std::uint8_t pixel[4] = {255, 255, 255, 255};
            glGenTextures(1, &white);
            glBindTexture(GL_TEXTURE_2D, white);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        return white;
    }
    // A new entry starts with texture 0, which forces the first upload below.
    Entry& entry = entries[image];
    if (!entry.texture || entry.version != image->version || entry.width != image->width ||
        entry.height != image->height)
        Upload(entry, *image);
    entry.used = true;
    return entry.texture;
}

void TextureCache::EndFrame() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (!it->second.used) {
            glDeleteTextures(1, &it->second.texture);
            it = entries.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace eng
