/*
 * Offers typed event lists and a manager made only of static members that raises them. A report
 * enters through a Track function or OnApplicationResume, goes to the hook's Raise and from there
 * to each handler in turn, on the caller's stack. The hooks take no lock, so subscribing and
 * raising belong on one thread.
 */
#pragma once
// Counts level starts and finishes in the settings store and hands every event to the
// subscribed provider adapters, in subscription order.
#include "core/analytics/SDKBundleSettings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum class AnalyticsProvider : std::int32_t { OrvoAnalytics = 0, AnalyticsService = 1 };

using AnalyticsProperties = std::map<std::string, std::string>;

// Handlers cannot be removed singly, only all together with Clear; one subscribed twice runs
// twice.
template <class... Args>
class AnalyticsHook {
public:
    using Handler = std::function<void(Args...)>;
    void Subscribe(Handler handler) { handlers.push_back(std::move(handler)); }
    bool HasSubscriber() const { return !handlers.empty(); }
    void Raise(Args... args) const {
        // Iterating over a copy lets a handler subscribe or clear during the call. If the first of
        // two handlers calls Clear, the second still runs this time.
        const auto snapshot = handlers;
        for (const auto& h : snapshot) h(args...);
    }
    void Clear() { handlers.clear(); }

private:
    std::vector<Handler> handlers;
};

// A forward declaration is enough for the shared_ptr below and avoids a cycle, as the adapter's
// header includes this one.
class AnalyticsServiceAdapter;

class AnalyticsManager {
public:
    // These names are the keys in the saved data, so renaming one loses the value stored under it.
    static constexpr const char* GAME_COUNT = "OrvoBundle_GameCount";
    static constexpr const char* LEVEL = "OrvoBundle_Level";
    static constexpr const char* SUCCESSFUL_GAME_COUNT = "OrvoBundle_SuccessfulGameCount";
    static constexpr const char* HIGH_SCORE = "OrvoBundle_HighScore";

    // The properties pointer may be null, and the string is a reference to the caller's, so a
    // handler that defers its work must copy both.
    static inline AnalyticsHook<const std::string&, const AnalyticsProperties*> OnGameStartedEvent;
    static inline AnalyticsHook<bool, float, const std::string&, const AnalyticsProperties*> OnGameFinishedEvent;
    static inline AnalyticsHook<const std::string&, const AnalyticsProperties*, const std::string&,
                                const std::vector<AnalyticsProvider>&>
        OnTrackCustomEvent;
    static inline AnalyticsHook<const std::string&, float> OnTrackCustomValueEvent;
    static inline AnalyticsHook<> OnApplicationFirstLaunchEvent;
    static inline AnalyticsHook<> OnApplicationLaunchEvent;
    static inline AnalyticsHook<> OnApplicationResumeEvent;
    static inline AnalyticsHook<int, bool> OnGamePlayed;
    static inline bool HasGameStarted = false;

    static const std::vector<AnalyticsProvider>& DefaultProviders();
    // Creates the adapter of the analytics service when the settings switch it on.
    static void Initialize(const SDKBundleSettings& settings, bool consent);
    static AnalyticsServiceAdapter* ActiveAdapter();

    static void TrackGameStarted(const std::string* level, const AnalyticsProperties* properties);
    static void TrackGameFinished(bool complete, float score, const std::string* level, const AnalyticsProperties* properties);
    static void TrackCustomEvent(const std::string& eventName, const AnalyticsProperties* properties,
                                 const std::string& type, std::vector<AnalyticsProvider> providers);
    static void OnApplicationResume() { OnApplicationResumeEvent.Raise(); }

private:
    static inline std::shared_ptr<AnalyticsServiceAdapter> activeAdapter;
    static const bool clearedOnReset;  // see ISingleton::ResetAll
};
