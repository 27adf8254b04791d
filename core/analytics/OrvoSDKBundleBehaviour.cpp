/*
 * Brings up analytics when its component wakes on a root object. LoadFields only fills this
 * component's logLevel; Awake publishes it as the shared level once its checks pass, so the fields
 * must be loaded first. It then starts the AnalyticsManager.
 */
#include "core/analytics/OrvoSDKBundleBehaviour.h"

#include "core/ISingleton.h"
#include "core/analytics/AnalyticsManager.h"
#include "core/analytics/SDKBundle.h"
#include "platform/base/Log.h"
#include "platform/content/Fields.h"
#include "platform/scene/Scene.h"

// A fresh game (a test's) logs at the default level until its bundle wakes.
const bool OrvoSDKBundleBehaviour::clearedOnReset =
    ISingleton::ClearedOnReset([] { currentLogLevel = OrvoLogLevel::WARNING; });

void OrvoSDKBundleBehaviour::LoadFields(const eng::Fields& fields) {
    // The comparison is case-sensitive, so "warning" is reported as a failure.
    const std::string level = fields.String("logLevel", "WARNING");
    if (level == "ERROR")
        logLevel = OrvoLogLevel::ERROR;
    else if (level == "WARNING")
        logLevel = OrvoLogLevel::WARNING;
    else if (level == "DEBUG")
        logLevel = OrvoLogLevel::DEBUG;
    else
        fields.Fail("logLevel", "expected ERROR, WARNING or DEBUG, found \"" + level + "\"");
}

void OrvoSDKBundleBehaviour::Awake() {
    eng::SceneObject& object = GameObject();
    if (object.Parent()) {
        eng::Log::Error("OrvoSDKBundle prefab HAS to be at the ROOT level!");
        return;
    }
    const SDKBundleSettings* settings = SDKBundle::Settings();
    if (!settings) {
        eng::Log::Error("Can't find OrvoSDKBundle Settings file.");
        return;
    }
    // A second bundle destroys its whole object and leaves the first one's log level and adapter
    // in place. This comes before the instance is claimed.
    if (instance && !instance.Is(this)) {
        object.GetScene().Destroy(&object);
        return;
    }
    instance = RefAs<OrvoSDKBundleBehaviour>();
    object.SetKeepAcrossLoads(true);
    currentLogLevel = logLevel;
    if (settings->attributionEnabled) object.GetOrAddComponent<OrvoAttribution>();
    eng::Log::Info("[OrvoSDKBundle] Initializing Analytics");
    AnalyticsManager::Initialize(*settings, true);
}

// Copies the token as written, blanks included, unlike SDKBundle::getToken.
void OrvoAttribution::Awake() {
    if (const SDKBundleSettings* settings = SDKBundle::Settings()) SDKBundle::token = settings->attributionTokenAndroid;
}
