#pragma once
// Switches and ids of the outside services, from the packaged asset "SDKBundle/Settings".
// Secret keys are never packaged: they come from the environment of the process
// (FISHFARM_ANALYTICS_SECRET_ANDROID / _IOS) and are never logged.
#include <optional>
#include <string>

struct SDKBundleSettings {
    bool analyticsEnabled = false;
    std::string gameKeyAndroid;
    std::string gameKeyIos;
    std::string socialAppId;
    bool attributionEnabled = false;
    std::string attributionTokenAndroid;
    std::string attributionTokenIos;
    std::string editorAdvertisingId;

    // None (with an error line naming what is wrong) when the asset is missing or malformed.
    static std::optional<SDKBundleSettings> Load();
    static std::string SecretKeyAndroid();
    static std::string SecretKeyIos();
};
