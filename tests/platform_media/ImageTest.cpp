/*
 * Checks that pictures survive a save and load as PNG, that unusable input gives an empty result
 * instead of a picture, and that sprites are found by name under the content root and cached. File
 * tests write small generated patterns into a temporary folder and read them back, while a log
 * capture shows which failures are reported. The sprite test also needs a live engine, and it sets
 * the root and clears the cache before its first load.
 */
#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/media/Image.h"
#include "platform/media/Sprites.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace eng;
namespace fs = std::filesystem;

namespace {
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders; within one process the tests take turns, and TearDown empties the path for the
        // next.
        dir = fs::temp_directory_path() / ("img-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Each channel follows its own formula, so swapped channels, rows or columns change the bytes.
// Pixel (4, 2) is 160, 120, 102, 133. Larger sizes wrap in the cast: x = 7 gives red 280 - 256 =
// 24.
Image Pattern(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 40);
            p[1] = static_cast<std::uint8_t>(y * 60);
            p[2] = static_cast<std::uint8_t>((x + y) * 17);
            p[3] = static_cast<std::uint8_t>(255 - x * 30 - y);
        }
    return image;
}
}  // namespace

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelAndRowOrder) {
    const Image original = Pattern(5, 3);
    // The folder "sub" does not exist yet, so saving has to create it.
    ASSERT_TRUE(original.SavePng(dir / "sub" / "pattern.png"));
    const auto loaded = Image::LoadPng(dir / "sub" / "pattern.png");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 5);
    EXPECT_EQ(loaded->height, 3);
    EXPECT_EQ(loaded->rgba, original.rgba);
    EXPECT_FALSE(fs::exists(dir / "sub" / "pattern.png.part"));
}

TEST_F(ImageTest, BrokenOrMissingFilesGiveNoneWithAnErrorNamingThem) {
    std::ofstream(dir / "broken.png") << "this is not a picture";
    LogCapture log;
    EXPECT_FALSE(Image::LoadPng(dir / "broken.png"));
    EXPECT_TRUE(log.Contains("broken.png"));
    EXPECT_FALSE(Image::LoadPng(dir / "absent.png"));
    EXPECT_TRUE(log.Contains("absent.png"));

    // A file that starts like a PNG and is cut short.
    const Image original = Pattern(8, 8);
    ASSERT_TRUE(original.SavePng(dir / "whole.png"));
    const auto size = fs::file_size(dir / "whole.png");
    fs::copy_file(dir / "whole.png", dir / "cut.png");
    // Half the length keeps the start of the file intact, so the failure comes from the missing
    // rest.
    fs::resize_file(dir / "cut.png", size / 2);
    EXPECT_FALSE(Image::LoadPng(dir / "cut.png"));
    EXPECT_TRUE(log.Contains("cut.png"));
}

TEST_F(ImageTest, SavingRefusesEmptyPicturesAndKeepsAnExistingFileOnFailure) {
    LogCapture log;
    EXPECT_FALSE(Image{}.SavePng(dir / "empty.png"));
    EXPECT_FALSE(fs::exists(dir / "empty.png"));
    Image mismatched = Pattern(2, 2);
    // Width 3 by height 2 calls for 24 bytes, but the buffer still holds the 16 of a 2 by 2
    // picture.
    mismatched.width = 3;
    EXPECT_FALSE(mismatched.SavePng(dir / "mismatched.png"));

    // The target is a folder: the write fails and the folder is left alone.
    fs::create_directories(dir / "taken.png");
    EXPECT_FALSE(Pattern(2, 2).SavePng(dir / "taken.png"));
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
    EXPECT_TRUE(log.Contains("taken.png"));
}

TEST_F(ImageTest, SpritesComeFromTheContentRootAndAreShared) {
    Engine engine;  // the content root and the sprites are the engine's
    fs::create_directories(dir / "ui");
    ASSERT_TRUE(Pattern(4, 2).SavePng(dir / "ui" / "coin_02.png"));
    std::ofstream(dir / "ui" / "bad.png") << "nope";
    Resources::SetRoot(dir);
    Sprites::ClearCache();

    const auto first = Sprites::Load("ui/coin_02");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(Sprites::Load("ui/coin_02"), first);  // read once
    EXPECT_EQ(Sprites::CacheSize(), 1u);

    // Capturing starts only here, so the empty log below speaks for the missing sprite alone.
    LogCapture log;
    EXPECT_FALSE(Sprites::Load("ui/missing"));
    EXPECT_TRUE(log.Lines().empty());  // missing is the caller's to report
    EXPECT_FALSE(Sprites::Load("ui/bad"));
    EXPECT_TRUE(log.Contains("bad.png"));

    // Nothing outside the content root, however it is spelled.
    fs::create_directories(dir / "outside");
    ASSERT_TRUE(Pattern(1, 1).SavePng(dir / "outside" / "secret.png"));
    // Narrowing the root to "ui" leaves "outside" beside it. The picture there does exist, so the
    // failed loads are not due to an absent file.
    Resources::SetRoot(dir / "ui");
    EXPECT_FALSE(Sprites::Load("../outside/secret"));
    EXPECT_FALSE(Sprites::Load((dir / "outside" / "secret").string()));

    Sprites::ClearCache();
    EXPECT_EQ(Sprites::CacheSize(), 0u);
}

TEST(Image, FilledAndPixelAccess) {
    const auto image = Image::Filled(3, 2, 1, 2, 3, 4);
    ASSERT_EQ(image->rgba.size(), 24u);
    EXPECT_EQ(image->Pixel(2, 1)[3], 4);
    // Column 3 is one past the last. Plain offset arithmetic would land on byte 12, the first
    // pixel of the next row, so only a check on x itself gives null.
    EXPECT_EQ(image->Pixel(3, 0), nullptr);
    EXPECT_EQ(image->Pixel(0, -1), nullptr);
}
