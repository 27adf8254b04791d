#pragma once
// Loads packaged resources from their fixed folders, logging an error line with the full
// path when one is missing. Never throws.
#include "core/Singleton.h"
#include "platform/content/Resources.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
struct AudioClip;
struct Image;
}  // namespace eng

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
public:
    static constexpr const char* basic_ui = "ui/";
    static constexpr const char* basic_refdata = "refdata/";
    static constexpr const char* basic_music = "Sound/";

    // Synchronous: the callback has run (with the asset, or nullptr when missing) on return.
    void Load_RefData(std::string_view name, const std::function<void(const eng::TextAsset*)>& callback);
    std::shared_ptr<const eng::Template> Load_UI(std::string_view name);
    std::shared_ptr<const eng::Template> Load_Prefab(std::string_view name);
    std::shared_ptr<const eng::Template> Load_UIPrefab(std::string_view name);
    // The sprite "Atlas/{atlas}/{sprite}" (content/Atlas/UI/coin_02.png for "UI", "coin_02").
    std::shared_ptr<const eng::Image> Load_UISprite(std::string_view atlasName, std::string_view spriteName);
    // The sound "Sound/" + name, decoded.
    std::shared_ptr<const eng::AudioClip> Load_Music(std::string_view name);
};
