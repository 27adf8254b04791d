#pragma once
// A picture (or a plain colour, without a sprite) filling its element's rectangle.
#include "platform/media/Image.h"
#include "platform/ui/UiGraphic.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class UiImage : public UiGraphic {
public:
    // A sprite from the content ("ui/coin_02" is content/ui/coin_02.png). A missing sprite
    // logs a warning naming the element and draws the plain colour. Returns whether it loaded.
    bool SetSprite(std::string_view resourcePath);
    void SetSprite(std::shared_ptr<const Image> picture, std::string name = {});
    const std::shared_ptr<const Image>& Sprite() const { return sprite; }
    const std::string& SpritePath() const { return spritePath; }

    // Keep the sprite's shape, fitted and centred in the rectangle.
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool on) { preserveAspect = on; }
    // Sizes the rectangle to the sprite's pixels (one canvas unit per pixel).
    void SetNativeSize();

    void AppendQuads(const PixelRect& screenRect, Vec2 pixelsPerUnit, Vec4 multiply,
                     std::vector<UiQuad>& out) const override;
    // "sprite", "color", "alpha", "raycastTarget", "preserveAspect", "nativeSize".
    void LoadFields(const Fields& fields) override;

protected:
    void Awake() override;

private:
    std::shared_ptr<const Image> sprite;
    std::string spritePath;
    bool preserveAspect = false;
    bool nativeSizeOnAwake = false;
    bool spritePending = false;  // named by the template, loaded on Awake
};

}  // namespace eng
