/*
 * Wraps each event from the manager's hooks in a closure that calls the analytics service, and
 * passes it to Send. There it runs at once, waits in the queue or is dropped, depending on the two
 * flags that Initialize sets. Subscribe and Initialize are separate so that events can be
 * collected before the service starts.
 */
#include "core/analytics/AnalyticsServiceAdapter.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>

void AnalyticsServiceAdapter::Subscribe() {
    // The hooks are static, so a strong pointer in their handlers would keep the adapter alive
    // until they are cleared.
    std::weak_ptr<AnalyticsServiceAdapter> self = shared_from_this();
    AnalyticsManager::OnGameStartedEvent.Subscribe([self](const std::string& level, const AnalyticsProperties*) {
        // The level is captured by value because a queued closure outlives the reference.
        if (auto a = self.lock())
            a->Send([level] { eng::AnalyticsService::Main().ProgressionEvent(eng::ProgressionStatus::Start, level); });
    });
    AnalyticsManager::OnGameFinishedEvent.Subscribe(
        [self](bool complete, float score, const std::string& level, const AnalyticsProperties*) {
            if (auto a = self.lock())
                a->Send([complete, score, level] {
                    // The cast drops the fraction: a score of 12.9 is sent as 12.
                    eng::AnalyticsService::Main().ProgressionEvent(
                        complete ? eng::ProgressionStatus::Complete : eng::ProgressionStatus::Fail, level,
                        static_cast<int>(score));
                });
        });
    AnalyticsManager::OnTrackCustomEvent.Subscribe([self](const std::string& name, const AnalyticsProperties*,
                                                          const std::string&,
                                                          const std::vector<AnalyticsProvider>& providers) {
        auto a = self.lock();
        if (!a || std::find(providers.begin(), providers.end(), AnalyticsProvider::AnalyticsService) == providers.end())
            return;
        a->Send([name] { eng::AnalyticsService::Main().DesignEvent(name); });
    });
}

void AnalyticsServiceAdapter::Initialize(bool consent) {
    // Nothing in this class sets enabled back to true, so a refusal lasts for the adapter's
    // lifetime.
    if (!consent) {
        enabled = false;
        queue.clear();
        eng::Log::Info("Analytics disabled: no user consent; events are dropped");
        return;
    }
    eng::AnalyticsService::Main().Initialize(true);
    initialised = true;
    while (!queue.empty()) {
        auto event = std::move(queue.front());
        // Removed before it runs, so the queue is already consistent if the event itself calls
        // Send.
        queue.pop_front();
        event();
    }
}

void AnalyticsServiceAdapter::Send(std::function<void()> event) {
    if (!enabled) return;
    if (!initialised) {
        eng::Log::Info("Analytics not ready: event queued");
        queue.push_back(std::move(event));
        return;
    }
    event();
}
