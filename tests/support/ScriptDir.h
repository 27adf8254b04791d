#pragma once
// A test that runs the game binary on scenario scripts: a temporary folder of its own for the
// game's data folders and the scripts, removed when the test ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace test_support {

class ScriptDir : public ::testing::Test {
protected:
    // The folder is named after `prefix` and this process.
    explicit ScriptDir(const std::string& prefix)
        : dir(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {}
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A new script file in the folder holding `text`.
    std::filesystem::path Script(const std::string& text) {
        const std::filesystem::path file = dir / ("script" + std::to_string(scripts++) + ".txt");
        std::ofstream(file) << text;
        return file;
    }

    std::filesystem::path dir;

private:
    int scripts = 0;
};

}  // namespace test_support
