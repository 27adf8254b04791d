/*
 * Appends each reported event to a list in memory and then writes a log line for it, on the one
 * instance that the engine hands out.
 */
#include "platform/analytics/AnalyticsService.h"

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {
const char* StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
        case ProgressionStatus::Undefined: break;
    }
    // Reached for Undefined, and for a number cast to the enum that matches no enumerator.
    return "undefined";
}
}  // namespace

AnalyticsService& AnalyticsService::Main() { return Engine::Get().Service<AnalyticsService>(); }

void AnalyticsService::Initialize(bool withConsent) {
    consent = withConsent;
    ready = true;
}

void AnalyticsService::ProgressionEvent(ProgressionStatus status, const std::string& name, std::optional<int> score) {
    // The braces follow the field order of AnalyticsEvent: kind, status, name, score, value. A
    // progression event leaves value empty.
    events.push_back({AnalyticsEvent::Kind::Progression, status, name, score, std::nullopt});
    Log::Info("Analytics progression " + std::string(StatusName(status)) + ": " + name +
              (score ? " score " + std::to_string(*score) : ""));
}

void AnalyticsService::DesignEvent(const std::string& name, std::optional<float> value) {
    events.push_back({AnalyticsEvent::Kind::Design, ProgressionStatus::Undefined, name, std::nullopt, value});
    Log::Info("Analytics design event: " + name);
}

}  // namespace eng
