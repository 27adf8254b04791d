/*
 * Loads an atlas sprite through LocalAssetMgr and puts it on a UI image together with its path.
 */
#include "core/asset/Util.h"

#include "core/asset/LocalAssetMgr.h"
#include "platform/base/Log.h"
#include "platform/ui/UiImage.h"

#include <string>

void Util::SetSprite(eng::UiImage* image, std::string_view spriteName, std::string_view atlasName, bool setNativeSize) {
    if (!image) return;
    auto sprite = LocalAssetMgr::Instance().Load_UISprite(atlasName, spriteName);
    if (!sprite) eng::Log::Error("Sprite is null " + std::string(atlasName) + "/" + std::string(spriteName));
    // A missing sprite still reaches the image, as null with an empty path, replacing the earlier
    // picture.
    image->SetSprite(sprite, sprite ? "Atlas/" + std::string(atlasName) + "/" + std::string(spriteName) : std::string());
    if (setNativeSize) image->SetNativeSize();
}
