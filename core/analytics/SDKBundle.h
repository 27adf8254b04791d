#pragma once
// The game's analytics facade: every report to the outside services goes through here.
#include "core/analytics/AnalyticsManager.h"

#include <string>
#include <string_view>
#include <vector>

class SDKBundle {
public:
    static constexpr const char* Version = "1.0.4";
    static inline std::string token;

    // The settings asset, loaded on first use; none when missing or broken.
    static const SDKBundleSettings* Settings();

    static void OnGameStarted(const std::string& level);
    static void OnGameStarted(const std::string& level, const AnalyticsProperties& properties);
    static void GameSuccess(const std::string& level);
    static void GameFailed(const std::string& level);
    static void GameFinished(bool success, const std::string& level);
    static void OnGameFinished(bool complete, float score, const std::string& level, const AnalyticsProperties* properties);
    static void TrackCustomEvent(const std::string& eventName, const AnalyticsProperties* properties = nullptr,
                                 const std::string& type = "", std::vector<AnalyticsProvider> providers = {});
    // The attribution token of the settings, without blanks.
    static std::string getToken();
};
