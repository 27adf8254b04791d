#pragma once
#include <string>

// Builds the start scene: a text asset listing root templates, one resource path a line.
// False, with an error line, when the list or one of its templates is missing or broken.
bool BuildStartScene(const std::string& scene);
