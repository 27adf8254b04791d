/*
 * Reads the service settings from a packaged JSON asset and the secret keys from the environment.
 * Load gives either a complete struct or none, so callers never see half-read settings.
 */
#include "core/analytics/SDKBundleSettings.h"

#include "platform/base/Log.h"
#include "platform/content/ContentError.h"
#include "platform/content/FieldsDocument.h"
#include "platform/content/Resources.h"

#include <cstdlib>

std::optional<SDKBundleSettings> SDKBundleSettings::Load() {
    const auto asset = eng::Resources::LoadText("SDKBundle/Settings");
    if (!asset) return std::nullopt;
    // An exception from parsing or from reading a field ends in the handler below, which logs it
    // and returns none.
    try {
        const auto document = eng::FieldsDocument::Parse(asset->text, "content/SDKBundle/Settings.json");
        const eng::Fields& f = document.Root();
        SDKBundleSettings s;
        // Both switches default to false, so a service left out of the asset stays off.
        s.analyticsEnabled = f.Bool("analyticsEnabled", false);
        s.gameKeyAndroid = f.String("gameKeyAndroid");
        s.gameKeyIos = f.String("gameKeyIos");
        s.socialAppId = f.String("socialAppId");
        s.attributionEnabled = f.Bool("attributionEnabled", false);
        s.attributionTokenAndroid = f.String("attributionTokenAndroid");
        s.attributionTokenIos = f.String("attributionTokenIos");
        s.editorAdvertisingId = f.String("editorAdvertisingId");
        // The failure names the offending field but does not include its value.
        for (const char* secret : {"secretKeyAndroid", "secretKeyIos"})
            if (f.Has(secret)) f.Fail(secret, "secret keys are not packaged; set them in the environment");
        return s;
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Broken SDKBundle settings: ") + e.what());
        return std::nullopt;
    }
}

namespace {
std::string Env(const char* name) {
    // getenv gives null for an unset variable, which must not reach the string constructor;
    // callers see unset and empty alike.
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

std::string SDKBundleSettings::SecretKeyAndroid() { return Env("FISHFARM_ANALYTICS_SECRET_ANDROID"); }
std::string SDKBundleSettings::SecretKeyIos() { return Env("FISHFARM_ANALYTICS_SECRET_IOS"); }
