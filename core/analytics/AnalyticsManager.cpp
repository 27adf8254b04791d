/*
 * Updates the saved play counters and then raises the matching hook, so a handler that reads the
 * store sees the new values. Initialize connects at most one adapter to the hooks, while the Track
 * functions work with or without it: with no subscriber they still save their counts.
 * HasGameStarted and the hooks are static and last until ISingleton::ResetAll.
 */
#include "core/analytics/AnalyticsManager.h"

#include "core/ISingleton.h"
#include "core/analytics/AnalyticsServiceAdapter.h"
#include "core/save/LocalSave.h"
#include "platform/base/Log.h"

namespace {
// Stands in for a null level only; an empty level name is raised as it is.
const std::string GAME = "game";
}

// A fresh game (a test's) starts with no subscribers, no adapter and no game started.
const bool AnalyticsManager::clearedOnReset = ISingleton::ClearedOnReset([] {
    // Handlers go before the adapter is released. The counters in LocalSave are not touched here.
    OnGameStartedEvent.Clear();
    OnGameFinishedEvent.Clear();
    OnTrackCustomEvent.Clear();
    OnTrackCustomValueEvent.Clear();
    OnApplicationFirstLaunchEvent.Clear();
    OnApplicationLaunchEvent.Clear();
    OnApplicationResumeEvent.Clear();
    OnGamePlayed.Clear();
    HasGameStarted = false;
    activeAdapter.reset();
});

const std::vector<AnalyticsProvider>& AnalyticsManager::DefaultProviders() {
    static const std::vector<AnalyticsProvider> providers{AnalyticsProvider::AnalyticsService};
    return providers;
}

void AnalyticsManager::Initialize(const SDKBundleSettings& settings, bool consent) {
    // A later call changes nothing while an adapter exists, even with a different consent.
    if (!settings.analyticsEnabled || activeAdapter) return;
    activeAdapter = std::make_shared<AnalyticsServiceAdapter>();
    // Subscribing comes first because a hook does not replay events raised before a handler was
    // added.
    activeAdapter->Subscribe();
    activeAdapter->Initialize(consent);
}

AnalyticsServiceAdapter* AnalyticsManager::ActiveAdapter() { return activeAdapter.get(); }

void AnalyticsManager::TrackGameStarted(const std::string* level, const AnalyticsProperties* properties) {
    HasGameStarted = true;
    LocalSave::SetInt(GAME_COUNT, LocalSave::GetInt(GAME_COUNT, 0) + 1);
    OnGameStartedEvent.Raise(level ? *level : GAME, properties);
}

void AnalyticsManager::TrackGameFinished(bool complete, float score, const std::string* level,
                                         const AnalyticsProperties* properties) {
    HasGameStarted = false;
    // LEVEL holds the last finished level's name; finishing without one removes the key.
    if (!level || level->empty()) {
        if (LocalSave::HasKey(LEVEL)) LocalSave::DeleteKey(LEVEL);
    } else {
        LocalSave::SetString(LEVEL, *level);
    }
    if (complete) LocalSave::SetInt(SUCCESSFUL_GAME_COUNT, LocalSave::GetInt(SUCCESSFUL_GAME_COUNT, 0) + 1);
    if (OnGamePlayed.HasSubscriber()) {
        const int games = LocalSave::GetInt(GAME_COUNT, 0);
        // Only a strictly higher score is a best: with 50 saved, 50 gives false, while 60 is saved
        // and gives true. A score of 0 never counts.
        const bool best = score > LocalSave::GetFloat(HIGH_SCORE, 0);
        if (best) LocalSave::SetFloat(HIGH_SCORE, score);
        OnGamePlayed.Raise(games, best);
    }
    OnGameFinishedEvent.Raise(complete, score, level ? *level : GAME, properties);
}

void AnalyticsManager::TrackCustomEvent(const std::string& eventName, const AnalyticsProperties* properties,
                                        const std::string& type, std::vector<AnalyticsProvider> providers) {
    if (providers.empty()) providers = DefaultProviders();
    eng::Log::Info("Analytics custom event: " + eventName);
    OnTrackCustomEvent.Raise(eventName, properties, type, providers);
}
