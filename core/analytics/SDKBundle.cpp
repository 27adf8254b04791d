/*
 * Passes the game's reports on to AnalyticsManager and keeps the one loaded copy of the settings.
 * The short finish calls all go through OnGameFinished with score 0 and no properties.
 */
#include "core/analytics/SDKBundle.h"

#include <algorithm>
#include <cctype>
#include <optional>

const SDKBundleSettings* SDKBundle::Settings() {
    // A separate flag records the attempt, so a failed load is not repeated on each call. The
    // returned pointer stays valid because the settings are static.
    static bool loaded = false;
    static std::optional<SDKBundleSettings> settings;
    if (!loaded) {
        settings = SDKBundleSettings::Load();
        loaded = true;
    }
    return settings ? &*settings : nullptr;
}

void SDKBundle::OnGameStarted(const std::string& level) { AnalyticsManager::TrackGameStarted(&level, nullptr); }
void SDKBundle::OnGameStarted(const std::string& level, const AnalyticsProperties& properties) {
    AnalyticsManager::TrackGameStarted(&level, &properties);
}
// A score of 0 can never become a new high score, as the manager asks for strictly more than a
// stored value that starts at 0.
void SDKBundle::GameSuccess(const std::string& level) { OnGameFinished(true, 0, level, nullptr); }
void SDKBundle::GameFailed(const std::string& level) { OnGameFinished(false, 0, level, nullptr); }
void SDKBundle::GameFinished(bool success, const std::string& level) { OnGameFinished(success, 0, level, nullptr); }
void SDKBundle::OnGameFinished(bool complete, float score, const std::string& level, const AnalyticsProperties* properties) {
    AnalyticsManager::TrackGameFinished(complete, score, &level, properties);
}
void SDKBundle::TrackCustomEvent(const std::string& eventName, const AnalyticsProperties* properties,
                                 const std::string& type, std::vector<AnalyticsProvider> providers) {
    AnalyticsManager::TrackCustomEvent(eventName, properties, type, std::move(providers));
}

std::string SDKBundle::getToken() {
    const SDKBundleSettings* s = Settings();
    std::string t = s ? s->attributionTokenAndroid : "";
    // Taking unsigned char matters: isspace is undefined for negative values. " ab c" becomes
    // "abc".
    t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
    return t;
}
