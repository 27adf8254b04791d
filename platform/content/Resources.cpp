/*
 * Turns resource paths into files under the content root and reads them as templates, texts or the
 * layer table. Every load goes through Locate, which checks the path text first and then the real
 * place of the file on disk. The root and the read counter live in a service of the current
 * engine, so SetRoot affects later loads on that engine. Nothing is cached here: each LoadTemplate
 * call reads and parses the file again.
 */
#include "platform/content/Resources.h"

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/content/ContentError.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

#include <fstream>
#include <map>
#include <sstream>

namespace eng {

namespace fs = std::filesystem;

namespace {
// The engine's content root: a fresh engine reads the content the build was made from.
struct ContentRoot {
#ifdef FISHFARM_CONTENT_DIR
    fs::path root = FISHFARM_CONTENT_DIR;
#else
    fs::path root = "content";
#endif
    std::size_t templateReads = 0;
};
ContentRoot& Content() { return Engine::Get().Service<ContentRoot>(); }
fs::path& RootPath() { return Content().root; }

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets failbit on text but still yields "", so it counts as read and does not
    // become nullopt.
    text << in.rdbuf();
    return text.str();
}
}  // namespace

void Resources::SetRoot(const fs::path& root) { RootPath() = root; }
const fs::path& Resources::Root() { return RootPath(); }

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The <= lets a trailing slash be seen: for "Prefab/" start becomes 7, the size, and the empty
    // last step is refused.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view step = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (step.empty() || step == "." || step == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<fs::path> Resources::Locate(std::string_view resourcePath,
                                          std::initializer_list<std::string_view> extensions) {
    if (!IsSafePath(resourcePath)) return std::nullopt;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(Root(), ec);
    for (std::string_view ext : extensions) {
        // The extension is appended, not swapped in, so "a.b" looks for "a.b.json". The first
        // extension in the list that fits wins.
        fs::path candidate = Root() / (std::string(resourcePath) + std::string(ext));
        if (!fs::is_regular_file(candidate, ec)) continue;
        // A link inside the content may not lead out of it either.
        const fs::path real = fs::weakly_canonical(candidate, ec);
        const auto rel = real.lexically_relative(root);
        // With root /game/content, a link to /game/save.json gives "../save.json" and is skipped;
        // an empty result means the two paths cannot be related.
        if (ec || rel.empty() || *rel.begin() == "..") continue;
        return candidate;
    }
    return std::nullopt;
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view resourcePath) {
    const auto file = Locate(resourcePath, {".json"});
    if (!file) return nullptr;
    const auto text = ReadFile(*file);
    if (!text) {
        Log::Error("Cannot read template file " + file->string());
        return nullptr;
    }
    // Counted before parsing, so a broken template adds to the count too.
    ++Content().templateReads;
    try {
        // Relative to the parent of the root, so error lines begin with the root folder's own
        // name, as in "content/Prefab/Level1.json".
        return Template::Parse(std::string(resourcePath), file->lexically_relative(Root().parent_path()).string(), *text);
    } catch (const ContentError& e) {
        Log::Error(std::string("Broken template: ") + e.what());
        return nullptr;
    }
}

std::optional<TextAsset> Resources::LoadText(std::string_view resourcePath) {
    const auto file = Locate(resourcePath, {".txt", ".tsv", ".json", ".csv"});
    if (!file) return std::nullopt;
    auto text = ReadFile(*file);
    if (!text) return std::nullopt;
    return TextAsset{file->stem().string(), std::move(*text)};
}

bool Resources::LoadLayerTable() {
    const auto asset = LoadText("layers");
    if (!asset) {
        Log::Error("Missing layer table " + (Root() / "layers.tsv").string());
        return false;
    }
    std::map<std::string, int> table;
    std::istringstream lines(asset->text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // getline leaves the '\r' of a CRLF line, and ParseInt would refuse it after the number.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        // -1 for a line without a number, so GCC 12 at -Os sees no optional read unset.
        const int number = tab == std::string::npos ? -1 : ParseInt(line.substr(tab + 1)).value_or(-1);
        if (number < 0 || number >= Layers::MAX_LAYERS || tab == 0) {
            Log::Error("layers.tsv line " + std::to_string(lineNumber) + ": expected <name><TAB><0-31>, found \"" +
                       line + "\"");
            return false;
        }
        table[line.substr(0, tab)] = number;
    }
    // Set only after every line has passed, so a broken file leaves the earlier table in place.
    Layers::SetTable(std::move(table));
    return true;
}

std::size_t Resources::TemplateReads() { return Content().templateReads; }

}  // namespace eng
