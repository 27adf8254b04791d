#include "platform/media/Sprites.h"

#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"

#include <map>
#include <string>

namespace eng {

namespace {
// The engine's pictures, keyed by the file found, so a changed content root never hands out
// another root's picture.
struct SpriteCache {
    std::map<std::string, std::shared_ptr<Image>, std::less<>> pictures;
};
std::map<std::string, std::shared_ptr<Image>, std::less<>>& Cache() { return Engine::Get().Service<SpriteCache>().pictures; }
}  // namespace

std::shared_ptr<Image> Sprites::Load(std::string_view resourcePath) {
    const auto file = Resources::Locate(resourcePath, {".png"});
    if (!file) return nullptr;
    const std::string key = file->lexically_normal().string();
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto image = Image::LoadPng(*file);
    if (image) cache.emplace(key, image);
    return image;
}

void Sprites::ClearCache() { Cache().clear(); }
std::size_t Sprites::CacheSize() { return Cache().size(); }

}  // namespace eng
