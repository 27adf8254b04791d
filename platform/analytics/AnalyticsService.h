#pragma once
// The analytics service the game reports to: progression events (start, complete, fail of a
// level) and design events. This build has no analytics backend and no network of its own, so
// the service keeps the events it was given, in order, and writes each to the log.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class ProgressionStatus : std::int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

struct AnalyticsEvent {
    enum class Kind : std::int32_t { Progression = 0, Design = 1 };
    Kind kind = Kind::Progression;
    ProgressionStatus status = ProgressionStatus::Undefined;
    std::string name;
    std::optional<int> score;
    std::optional<float> value;
};

class AnalyticsService {
public:
    // The engine's service (a fresh engine's has no events).
    static AnalyticsService& Main();

    void Initialize(bool consent);
    bool Ready() const { return ready; }
    bool Consent() const { return consent; }
    void ProgressionEvent(ProgressionStatus status, const std::string& name, std::optional<int> score = std::nullopt);
    void DesignEvent(const std::string& name, std::optional<float> value = std::nullopt);
    const std::vector<AnalyticsEvent>& Events() const { return events; }

private:
    bool ready = false;
    bool consent = false;
    std::vector<AnalyticsEvent> events;
};

}  // namespace eng
