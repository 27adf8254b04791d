// The world the platform keeps belongs to the engine: a fresh engine starts from the defaults,
// whatever the one before it was told, and an engine that goes closes its store.
#include "platform/analytics/AnalyticsService.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/input/Screen.h"
#include "platform/media/Image.h"
#include "platform/media/Sprites.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace eng;
namespace fs = std::filesystem;

namespace {
struct Marker : Component {};
}  // namespace

TEST(FreshEngine, StartsFromTheDefaultsWhateverTheOneBeforeWasTold) {
    // The process id in the name keeps two runs going at once out of each other's folder; the
    // removal that follows clears what an earlier run with the same id may have left.
    const fs::path folder = fs::temp_directory_path() / ("fresh-engine-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "ui");
    ASSERT_TRUE(Image::Filled(1, 1, 255, 255, 255, 255)->SavePng(folder / "ui" / "dot.png"));
    {
        // The braces end this engine before the second one is made. What it sets here differs from
        // the values expected below, so anything that outlived it would show.
        Engine first;
        Screen::SetSize(1080, 1920);
        Screen::SetVSyncCount(0);
        Layers::SetTable({{"Default", 0}, {"Fish", 9}});
        ComponentRegistry::Register<Marker>("Marker");
        Resources::SetRoot(folder);
        ASSERT_TRUE(Sprites::Load("ui/dot"));
        // The sound comes from the source tree's content, the sprite from the temporary folder.
        // The root goes back to the folder afterwards, so the last value set is not the expected
        // default.
        Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        ASSERT_TRUE(AudioClip::Load("Sound/feed"));
        Resources::SetRoot(folder);
        SettingsStore::Main().SetInt("Gold", 5);
        AnalyticsService::Main().DesignEvent("UnlockCount1");
    }
    Engine second;
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_EQ(Screen::VSyncCount(), 1);
    EXPECT_EQ(Layers::NameToLayer("Fish"), -1);
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_FALSE(ComponentRegistry::Has("Marker"));
    EXPECT_EQ(Resources::Root(), fs::path(FISHFARM_CONTENT_DIR));
    EXPECT_EQ(Sprites::CacheSize(), 0u);
    EXPECT_FALSE(SettingsStore::Main().IsOpen());
    EXPECT_FALSE(SettingsStore::Main().HasKey("Gold"));
    EXPECT_TRUE(AnalyticsService::Main().Events().empty());
    fs::remove_all(folder);
}

TEST(FreshEngine, AnEngineThatGoesClosesItsStoreWithTheBatchItHadOpen) {
    const fs::path folder = fs::temp_directory_path() / ("fresh-engine-store-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        Engine engine;
        ASSERT_TRUE(SettingsStore::Main().Open(folder / "settings.db"));
        // The batch is left open and the store is not closed by hand. Writing the value out is
        // left to the engine's end at the closing brace.
        SettingsStore::Main().BeginBatch();
        SettingsStore::Main().SetInt("Gold", 5);
    }
    // A second store object reads the file itself, so the 5 cannot come from the main store's
    // memory; a lost batch would give the fallback -1.
    SettingsStore reader;
    ASSERT_TRUE(reader.Open(folder / "settings.db"));
    EXPECT_EQ(reader.GetInt("Gold", -1), 5);
    reader.Close();
    fs::remove_all(folder);
}
