/*
 * Caches the settings asset and forwards game reports to AnalyticsManager. The started and
 * finished variants all end in TrackGameStarted or TrackGameFinished, with defaults filled in for
 * what the caller left out.
 */
#include "core/analytics/SDKBundle.h"

#include "core/ISingleton.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {
// The separate flag tells "not tried yet" from "tried and found none", so a failed load is not
// repeated on each call.
struct LoadedSettings {
    bool loaded = false;
    std::optional<SDKBundleSettings> settings;
};
LoadedSettings& Loaded() {
    static LoadedSettings loaded;
    return loaded;
}
// A fresh game (a test's) reads the settings asset again and has no token yet.
[[maybe_unused]] const bool settingsClearedOnReset = ISingleton::ClearedOnReset([] {
    // Pointers obtained earlier from Settings() are invalid after this.
    Loaded() = {};
    SDKBundle::token.clear();
});
}  // namespace

const SDKBundleSettings* SDKBundle::Settings() {
    LoadedSettings& loaded = Loaded();
    if (!loaded.loaded) {
        loaded.settings = SDKBundleSettings::Load();
        loaded.loaded = true;
    }
    return loaded.settings ? &*loaded.settings : nullptr;
}

// The level goes on by address and is never null, so the manager's fallback name is not used on
// this path.
void SDKBundle::OnGameStarted(const std::string& level) { AnalyticsManager::TrackGameStarted(&level, nullptr); }
void SDKBundle::OnGameStarted(const std::string& level, const AnalyticsProperties& properties) {
    AnalyticsManager::TrackGameStarted(&level, &properties);
}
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
    // Removes whitespace anywhere, not just at the ends: " ab c " becomes "abc". The unsigned char
    // parameter matters because isspace is undefined for negative values.
    t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
    return t;
}
