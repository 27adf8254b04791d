/*
 * Reads and writes PNG pictures through the stb libraries and hands out pixels as RGBA bytes.
 * Loading goes from file to memory, then a header check, then a full decode, and the result is
 * copied into a shared Image. Saving runs the other way: it encodes into memory first and touches
 * the disk only once that has worked. Failures are logged and come back as nullptr or false.
 */
#include "platform/media/Image.h"

#include "platform/base/Log.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

namespace eng {

namespace {
constexpr int MAX_SIDE = 16384;  // refuse absurd sizes before allocating

// Write callback for stb: `context` is the byte vector that SavePng passes in. It appends, so the
// output is whole however many pieces arrive.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::shared_ptr<Image> Image::LoadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Cannot open picture " + file.string());
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // stb takes the length as an int, so a larger file would not survive the casts below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Log::Error("Picture " + file.string() + " is empty or too large");
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // Reads only the header, so an oversized picture is refused before its pixels are allocated.
    // At the limit they would take 16384 * 16384 * 4 bytes, which is 1 GiB.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) || w <= 0 || h <= 0 ||
        w > MAX_SIDE || h > MAX_SIDE) {
        const char* why = stbi_failure_reason();
        Log::Error("Picture " + file.string() + " is not a readable PNG" + (why ? std::string(" (") + why + ")" : ""));
        return nullptr;
    }
    // The final 4 makes stb deliver RGBA whatever the file holds; `channels` still receives the
    // file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        Log::Error("Picture " + file.string() + " is broken" + (why ? std::string(" (") + why + ")" : ""));
        return nullptr;
    }
    auto image = std::make_shared<Image>();
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    image->version = 1;
    stbi_image_free(pixels);
    return image;
}

bool Image::SavePng(const std::filesystem::path& file) const {
    // The encoder reads width * height * 4 bytes on trust, so a shorter vector would be read past
    // its end.
    if (Empty() || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Cannot save picture " + file.string() + ": it is empty or its pixels do not match its size");
        return false;
    }
    std::vector<std::uint8_t> encoded;
    if (!stbi_write_png_to_func(AppendBytes, &encoded, width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Cannot encode picture " + file.string());
        return false;
    }
    std::error_code ec;
    // The error code is not looked at here: if the folder is missing, opening the stream fails and
    // is reported below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Write beside the target and rename, so a failed write never leaves half a picture.
    const std::filesystem::path temp = file.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
        if (!out) {
            Log::Error("Cannot write picture " + file.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The block above has closed the stream, since some platforms refuse to rename an open file.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log::Error("Cannot write picture " + file.string() + ": " + ec.message());
        // This overwrites `ec`, so the message has to be logged first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::shared_ptr<Image> Image::Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    auto image = std::make_shared<Image>();
    image->width = std::max(0, w);
    // Negative sizes become 0, which gives an empty picture without pixels.
    image->height = std::max(0, h);
    image->rgba.resize(static_cast<std::size_t>(image->width) * image->height * 4);
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
        image->rgba[i] = r;
        image->rgba[i + 1] = g;
        image->rgba[i + 2] = b;
        image->rgba[i + 3] = a;
    }
    image->version = 1;
    return image;
}

const std::uint8_t* Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    // With width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
}

std::uint8_t* Image::Pixel(int x, int y) {
    return const_cast<std::uint8_t*>(static_cast<const Image&>(*this).Pixel(x, y));
}

}  // namespace eng
