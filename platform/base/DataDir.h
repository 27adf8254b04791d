#pragma once

#include <filesystem>

namespace eng {

// Where the game keeps its files when no --data-dir is given:
// $XDG_DATA_HOME/fishfarm, else $HOME/.local/share/fishfarm, else ./fishfarm-data.
// Empty or relative values of the variables are ignored, as the XDG rules say.
std::filesystem::path DefaultDataDir();

}  // namespace eng
