#pragma once
// A picture in memory: 8-bit RGBA, rows from the top of the picture down (as in the file).
// Texture coordinates used with it elsewhere (UI quads, glyph quads) put (0, 0) at the
// picture's bottom-left and (1, 1) at its top-right, so row r sits at v = 1 - (r + 0.5) / height;
// a renderer that uploads `rgba` as it is (row 0 first) samples at (u, 1 - v).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    std::uint64_t version = 0;       // bump on change so GPU copies refresh

    // None (with an error line naming the file and the reason) when the file is missing or broken.
    static std::shared_ptr<Image> LoadPng(const std::filesystem::path& file);
    // False (with an error line) when the picture is empty or the file cannot be written.
    bool SavePng(const std::filesystem::path& file) const;

    // A picture of one colour.
    static std::shared_ptr<Image> Filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                         std::uint8_t a);
    bool Empty() const { return width <= 0 || height <= 0; }
    // Pointer to the 4 bytes of pixel (x, y), y counted from the top row; nullptr outside.
    const std::uint8_t* Pixel(int x, int y) const;
    std::uint8_t* Pixel(int x, int y);
};

}  // namespace eng
