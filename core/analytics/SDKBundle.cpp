#include "core/analytics/SDKBundle.h"

#include "platform/base/Log.h"

#include <string>

void SDKBundle::TrackCustomEvent(std::string_view eventName) {
    eng::Log::Info("Analytics custom event: " + std::string(eventName));
}
