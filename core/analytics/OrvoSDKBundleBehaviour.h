#pragma once
// Starts the outside services at start-up: sits on a root object of the first scene, loads
// the settings and initialises analytics (always with consent).
#include "platform/scene/Component.h"

#include <cstdint>

enum class OrvoLogLevel : std::int32_t { ERROR = 0, WARNING = 1, DEBUG = 2 };

class OrvoSDKBundleBehaviour : public eng::Component {
public:
    OrvoLogLevel logLevel = OrvoLogLevel::WARNING;

    static OrvoSDKBundleBehaviour* Instance() { return instance.Get(); }
    static OrvoLogLevel LogLevel() { return currentLogLevel; }
    void LoadFields(const eng::Fields& fields) override;

protected:
    void Awake() override;

private:
    static inline eng::Ref<OrvoSDKBundleBehaviour> instance;
    static inline OrvoLogLevel currentLogLevel = OrvoLogLevel::WARNING;
    static const bool clearedOnReset;  // see ISingleton::ResetAll
};

// The attribution service's component: it knows the install's attribution token.
class OrvoAttribution : public eng::Component {
protected:
    void Awake() override;
};
