#pragma once
// Packaged resources under the content root, addressed by a resource path without an
// extension ("Prefab/Level1" is content/Prefab/Level1.json). Paths never leave the root.
#include "platform/content/Template.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct TextAsset {
    std::string name;  // last path step, without extension
    std::string text;
};

class Resources {
public:
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // The file for a resource path with one of the extensions, or none when it does not exist
    // or the path is not a plain relative path inside the root.
    static std::optional<std::filesystem::path> Locate(std::string_view resourcePath,
                                                       std::initializer_list<std::string_view> extensions);
    static bool IsSafePath(std::string_view resourcePath);

    // None when missing (silently: callers log in their own words); a template that does not
    // parse or check logs an error naming the file and object path, and is none too.
    static std::shared_ptr<const Template> LoadTemplate(std::string_view resourcePath);
    // A text asset (.txt, .tsv, .json, .csv), or none when missing.
    static std::optional<TextAsset> LoadText(std::string_view resourcePath);
    // Reads "layers.tsv" (name, number) into the layer table. False with an error line when broken.
    static bool LoadLayerTable();

    // Number of template files read so far (lets tests see what a cache saved).
    static std::size_t TemplateReads();
};

}  // namespace eng
