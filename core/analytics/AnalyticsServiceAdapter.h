#pragma once
// Turns the manager's events into progression and design events of the analytics service.
// Events raised before the service is ready wait in order; without consent they are dropped.
#include "core/analytics/AnalyticsManager.h"

#include <deque>
#include <functional>
#include <memory>

class AnalyticsServiceAdapter : public std::enable_shared_from_this<AnalyticsServiceAdapter> {
public:
    void Subscribe();
    void Initialize(bool consent);
    bool Enabled() const { return enabled; }
    std::size_t Queued() const { return queue.size(); }

private:
    void Send(std::function<void()> event);

    std::deque<std::function<void()>> queue;
    bool initialised = false;
    bool enabled = true;
};
