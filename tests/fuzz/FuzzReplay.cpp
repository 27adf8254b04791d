// Replays fuzz inputs without libFuzzer: every file named, and every file in every folder
// named, goes through the target once. CTest runs each target over its committed corpus
// this way in the ordinary build, so the targets keep building and every seed keeps passing.
#include "tests/fuzz/FuzzContent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(path)) {
            inputs.push_back(path);
        } else {
            std::cerr << "fuzz replay: " << path << " is neither a file nor a folder\n";
            return 2;
        }
    }
    if (inputs.empty()) {
        std::cerr << "fuzz replay: no inputs (name files or folders of them)\n";
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& file : inputs) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        std::cout << "input " << file.string() << " (" << data.size() << " bytes)" << std::endl;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    }
    std::cout << inputs.size() << " inputs replayed" << std::endl;
    return 0;
}
