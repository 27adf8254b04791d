/*
 * Reads the list of root templates and instantiates them from top to bottom. The first one that
 * can't be loaded stops the build, and those made before it stay.
 */
#include "app/StartScene.h"

#include "platform/base/Log.h"
#include "platform/content/Resources.h"

#include <sstream>

bool BuildStartScene(const std::string& scene) {
    const auto list = eng::Resources::LoadText(scene);
    if (!list) {
        eng::Log::Error("Missing start scene " + (eng::Resources::Root() / (scene + ".txt")).string());
        return false;
    }
    std::istringstream lines(list->text);
    std::string path;
    while (std::getline(lines, path)) {
        // Lists with CRLF line ends would otherwise keep the carriage return in the resource path.
        if (!path.empty() && path.back() == '\r') path.pop_back();
        if (path.empty() || path[0] == '#') continue;
        const auto tpl = eng::Resources::LoadTemplate(path);
        if (!tpl) {
            eng::Log::Error("Start scene: missing or broken template " + path);
            return false;
        }
        tpl->Instantiate();
    }
    return true;
}

