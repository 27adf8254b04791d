#pragma once
// Sprite pictures from the content: "ui/coin_02" is content/ui/coin_02.png. Each picture is
// read once and shared; paths that are missing or leave the content root give none.
#include "platform/media/Image.h"

#include <memory>
#include <string_view>

namespace eng {

class Sprites {
public:
    // None when missing (silently: callers say what they wanted it for); a file that is
    // there but broken logs an error naming it.
    static std::shared_ptr<Image> Load(std::string_view resourcePath);
    // Forget every cached picture (after the content root changes, or in tests).
    static void ClearCache();
    static std::size_t CacheSize();
};

}  // namespace eng
