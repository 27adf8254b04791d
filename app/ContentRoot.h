#pragma once
// Where the game finds its content, wherever it is started from.
#include <filesystem>

// $FISHFARM_CONTENT when set; else "content" beside the binary; else the installed content
// beside its bin/ folder (share/fishfarm/content under an install prefix); else the source
// tree the binary was built from.
std::filesystem::path FindContentRoot();
