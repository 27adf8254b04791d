/*
 * Drives the static SDKBundle calls a game makes and checks both places they leave a trace: the
 * engine's analytics service and the LocalSave store. An event gets to the service through an
 * adapter that has to be subscribed and initialised, while the stored counts and records do not
 * depend on one. Some tests let AnalyticsManager set the adapter up; others build their own to
 * control the order of those two steps. The last test writes settings files to disk and checks
 * which ones load.
 */
#include "core/analytics/AnalyticsServiceAdapter.h"
#include "core/analytics/SDKBundle.h"
#include "core/save/LocalSave.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
// Switches on analytics alone; the default settings leave it off, which SwitchedOffMeansNoAdapter
// relies on.
SDKBundleSettings Enabled() {
    SDKBundleSettings s;
    s.analyticsEnabled = true;
    return s;
}
// Asks Main() again on each call, so a test reads the service of the engine it has just built.
const auto& Events() { return eng::AnalyticsService::Main().Events(); }
}  // namespace

TEST(Analytics, LevelStartsAreCountedAndReportedAsProgression) {
    eng::Engine engine;  // the store and the analytics service are the engine's
    AnalyticsManager::Initialize(Enabled(), true);
    SDKBundle::OnGameStarted("1");
    SDKBundle::OnGameStarted("2");
    EXPECT_TRUE(AnalyticsManager::HasGameStarted);
    EXPECT_EQ(LocalSave::GetInt("OrvoBundle_GameCount", 0), 2);
    // Stops the test here on a wrong size, because the lines below index into the list.
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[1].status, eng::ProgressionStatus::Start);
    EXPECT_EQ(Events()[1].name, "2");
}

TEST(Analytics, EventsBeforeInitialisationWaitInOrder) {
    eng::Engine engine;  // the store and the analytics service are the engine's
    eng::LogCapture log;
    // Subscribed but not initialised yet: the events queue.
    auto adapter = std::make_shared<AnalyticsServiceAdapter>();
    adapter->Subscribe();
    SDKBundle::OnGameStarted("1");
    SDKBundle::TrackCustomEvent("UnlockCount1");
    EXPECT_EQ(adapter->Queued(), 2u);
    EXPECT_TRUE(Events().empty());
    EXPECT_NE(log.IndexOf("queued"), eng::LogCapture::npos);
    // Initialising with consent empties the queue into the service in arrival order: the level
    // start at 0, the custom event at 1.
    adapter->Initialize(true);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].kind, eng::AnalyticsEvent::Kind::Progression);
    EXPECT_EQ(Events()[1].kind, eng::AnalyticsEvent::Kind::Design);
    EXPECT_EQ(Events()[1].name, "UnlockCount1");
}

TEST(Analytics, WithoutConsentEventsAreDropped) {
    eng::Engine engine;  // the store and the analytics service are the engine's
    auto adapter = std::make_shared<AnalyticsServiceAdapter>();
    adapter->Subscribe();
    SDKBundle::OnGameStarted("1");
    // Refusal falls between two starts, so both cases are covered: "1" is already waiting and "2"
    // arrives afterwards. Neither reaches the service.
    adapter->Initialize(false);
    SDKBundle::OnGameStarted("2");
    EXPECT_FALSE(adapter->Enabled());
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(LocalSave::GetInt("OrvoBundle_GameCount", 0), 2);  // still counted in the store
}

TEST(Analytics, FinishedLevelsStoreTheirRecords) {
    eng::Engine engine;  // the store and the analytics service are the engine's
    SDKBundle::GameSuccess("3");
    EXPECT_EQ(LocalSave::GetString("OrvoBundle_Level", ""), "3");
    EXPECT_EQ(LocalSave::GetInt("OrvoBundle_SuccessfulGameCount", 0), 1);
    // A failed game with an empty level name removes the stored level "3" and leaves the success
    // count at 1.
    SDKBundle::OnGameFinished(false, 50, "", nullptr);
    EXPECT_FALSE(LocalSave::HasKey("OrvoBundle_Level"));
    EXPECT_EQ(LocalSave::GetInt("OrvoBundle_SuccessfulGameCount", 0), 1);
    EXPECT_FALSE(LocalSave::HasKey("OrvoBundle_HighScore"));  // no one listens to games played
    std::vector<std::pair<int, bool>> played;
    AnalyticsManager::OnGamePlayed.Subscribe([&](int games, bool best) { played.emplace_back(games, best); });
    // 80 meets no stored score and is a best; 60 is below 80, so it is announced with false and
    // the record stays.
    SDKBundle::OnGameFinished(true, 80, "4", nullptr);
    SDKBundle::OnGameFinished(true, 60, "4", nullptr);
    EXPECT_FLOAT_EQ(LocalSave::GetFloat("OrvoBundle_HighScore", 0), 80);
    EXPECT_EQ(played, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
}

TEST(Analytics, CustomEventsReachTheServiceOnlyThroughItsProvider) {
    eng::Engine engine;  // the store and the analytics service are the engine's
    AnalyticsManager::Initialize(Enabled(), true);
    SDKBundle::TrackCustomEvent("UnlockCount5");
    // Naming a provider list without this adapter's provider keeps the event out; the event above
    // uses the default list and arrives.
    SDKBundle::TrackCustomEvent("ElsewhereOnly", nullptr, "", {AnalyticsProvider::OrvoAnalytics});
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].name, "UnlockCount5");
}

TEST(Analytics, SwitchedOffMeansNoAdapter) {
    // The consent flag is true here, so the missing adapter is due to the settings alone.
    AnalyticsManager::Initialize(SDKBundleSettings{}, true);
    EXPECT_EQ(AnalyticsManager::ActiveAdapter(), nullptr);
}

TEST(Analytics, SettingsNeverCarrySecretKeys) {
    eng::Engine engine;  // the content root is the engine's
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path root = fs::temp_directory_path() / ("sdk-" + std::to_string(::getpid()));
    fs::create_directories(root / "SDKBundle");
    eng::Resources::SetRoot(root);
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(root / "SDKBundle/Settings.json") << R"({"analyticsEnabled": true, "gameKeyAndroid": "k"})";
    const auto settings = SDKBundleSettings::Load();
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(settings->analyticsEnabled);
    EXPECT_EQ(settings->gameKeyAndroid, "k");

    eng::LogCapture log;
    // Reopening truncates the file, so this text replaces the former one. The secret key makes the
    // whole load fail, even though analyticsEnabled is valid.
    std::ofstream(root / "SDKBundle/Settings.json") << R"({"analyticsEnabled": true, "secretKeyAndroid": "hush"})";
    EXPECT_FALSE(SDKBundleSettings::Load().has_value());
    EXPECT_NE(log.IndexOf("\"secretKeyAndroid\""), eng::LogCapture::npos);
    EXPECT_EQ(log.IndexOf("hush"), eng::LogCapture::npos);  // the secret itself is never logged
    std::ofstream(root / "SDKBundle/Settings.json") << "{ not json";
    EXPECT_FALSE(SDKBundleSettings::Load().has_value());
    EXPECT_NE(log.IndexOf("not valid JSON"), eng::LogCapture::npos);
    fs::remove_all(root);
}
