/*
 * Builds a resource path from a fixed folder and a short name, asks the platform for it, and logs
 * the full path when nothing comes back. The three template loaders share one helper and differ
 * only in folder and prefix. Failure reaches the caller as a null pointer, so each result needs a
 * test before use.
 */
#include "core/asset/LocalAssetMgr.h"

#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/media/Sprites.h"

namespace {
// The path is appended straight to errorLine, so that text has to end with its own space.
std::shared_ptr<const eng::Template> LoadTemplateOrLog(const std::string& path, const char* errorLine) {
    auto tpl = eng::Resources::LoadTemplate(path);
    if (!tpl) eng::Log::Error(errorLine + path);
    return tpl;
}
}  // namespace

void LocalAssetMgr::Load_RefData(std::string_view name, const std::function<void(const eng::TextAsset*)>& callback) {
    const std::string path = std::string(basic_refdata) + std::string(name);
    const auto asset = eng::Resources::LoadText(path);
    if (!asset) eng::Log::Error("Failed Load_RefData from " + path);
    // The callback runs on failure too, with nullptr. The pointer comes from the local result, so
    // a callback should copy what it wants to keep.
    if (callback) callback(asset ? &*asset : nullptr);
}

std::shared_ptr<const eng::Template> LocalAssetMgr::Load_UI(std::string_view name) {
    // "Shop" becomes "ui/Win_Shop".
    return LoadTemplateOrLog(std::string(basic_ui) + "Win_" + std::string(name), "Failed UIPrb_Local from ");
}

std::shared_ptr<const eng::Template> LocalAssetMgr::Load_Prefab(std::string_view name) {
    return LoadTemplateOrLog("Prefab/" + std::string(name), "Failed Load_UIPrefab from ");
}

std::shared_ptr<const eng::Template> LocalAssetMgr::Load_UIPrefab(std::string_view name) {
    // "Item" becomes "ui/Prefab/Item", while Load_Prefab would look for "Prefab/Item".
    return LoadTemplateOrLog(std::string(basic_ui) + "Prefab/" + std::string(name), "Failed Load_UIPrefab from ");
}

std::shared_ptr<const eng::Image> LocalAssetMgr::Load_UISprite(std::string_view atlasName, std::string_view spriteName) {
    const std::string path = "Atlas/" + std::string(atlasName) + "/" + std::string(spriteName);
    auto sprite = eng::Sprites::Load(path);
    if (!sprite) eng::Log::Error("Load_UISprite: sprite = " + path + ", failed!");
    return sprite;
}

std::shared_ptr<const eng::AudioClip> LocalAssetMgr::Load_Music(std::string_view name) {
    const std::string path = std::string(basic_music) + std::string(name);
    auto clip = eng::AudioClip::Load(path);
    if (!clip) eng::Log::Error("Failed Load_Music from " + path);
    return clip;
}
