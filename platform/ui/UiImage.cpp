/*
 * Draws an element as one quad, textured when a sprite is set and plain otherwise. LoadFields just
 * records the sprite's path; Awake loads it. Both SetSprite overloads clear the pending mark, so a
 * sprite set from code before Awake is not replaced by the template's.
 */
#include "platform/ui/UiImage.h"

#include "platform/base/Log.h"
#include "platform/content/Fields.h"
#include "platform/media/Sprites.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"

namespace eng {

bool UiImage::SetSprite(std::string_view resourcePath) {
    spritePath = std::string(resourcePath);
    spritePending = false;
    if (resourcePath.empty()) {
        sprite.reset();
        return true;
    }
    sprite = Sprites::Load(resourcePath);
    if (!sprite) {
        Log::Warning("UiImage on " + GameObject().Path() + ": sprite \"" + spritePath +
                     "\" is not in the content; drawing its plain colour");
        return false;
    }
    return true;
}

void UiImage::SetSprite(std::shared_ptr<const Image> picture, std::string name) {
    sprite = std::move(picture);
    spritePath = std::move(name);
    spritePending = false;
}

void UiImage::SetNativeSize() {
    // The picture supplies the size, so without one the rectangle stays as it is.
    if (!sprite || sprite->Empty()) return;
    GameObject().GetOrAddComponent<UiRect>()->SetSize(Vec2(sprite->width, sprite->height));
}

void UiImage::Awake() {
    // SetSprite overwrites spritePath and then still reads its argument, so it gets a copy instead
    // of a view of spritePath itself.
    if (spritePending) SetSprite(std::string(spritePath));
    // Runs after the load because it needs the picture's dimensions.
    if (nativeSizeOnAwake) SetNativeSize();
}

void UiImage::AppendQuads(const PixelRect& screenRect, Vec2, Vec4 multiply, std::vector<UiQuad>& out) const {
    // Also keeps a zero height out of the division below.
    if (screenRect.Empty()) return;
    UiQuad quad;
    quad.min = screenRect.min;
    quad.max = screenRect.max;
    if (preserveAspect && sprite && !sprite->Empty()) {
        // Fit the picture's shape inside the rectangle, centred.
        const Vec2 size = screenRect.Size();
        const float pictureAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        Vec2 fitted = size;
        // A square picture in a 400 x 200 rectangle: 2 > 1, so the width shrinks to 200. In 200 x
        // 400, 0.5 < 1 and the height shrinks to 200.
        if (size.x / size.y > pictureAspect)
            fitted.x = size.y * pictureAspect;
        else
            fitted.y = size.x / pictureAspect;
        quad.min = screenRect.Centre() - fitted * 0.5f;
        quad.max = screenRect.Centre() + fitted * 0.5f;
    }
    quad.color = color * multiply;
    quad.image = sprite.get();
    out.push_back(quad);
}

void UiImage::LoadFields(const Fields& fields) {
    LoadGraphicFields(fields);
    spritePath = fields.String("sprite", "");
    spritePending = !spritePath.empty();
    preserveAspect = fields.Bool("preserveAspect", false);
    nativeSizeOnAwake = fields.Bool("nativeSize", false);
}

}  // namespace eng
