// The built game installed into a prefix of the test's own and packed as a Debian package, as a
// maintainer would: the desktop's own checkers accept the desktop entry and the metainfo, the
// icon is there at every size of the icon theme, the installed binary plays from any folder on
// the content installed beside it, and the package holds those files and depends on the Debian
// packages of the libraries the game links against.
#include "tests/support/ShellCommand.h"
#include "tests/support/ScriptDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* APP_ID = "io.fishfarm.FishFarm";
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct Command {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

Command Shell(const std::string& command) {
    const test_support::CommandRun run = test_support::RunCommand(command + " 2>&1");
    return {run.exitCode, run.out};
}

std::pair<int, int> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (std::string(reinterpret_cast<char*>(h + 1), 3) != "PNG") return {0, 0};
    auto word = [&](int at) { return h[at] << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; };
    return {word(16), word(20)};
}

class Install : public test_support::ScriptDir {
protected:
    Install() : ScriptDir("fishfarm-install-") {}
};

}  // namespace

TEST_F(Install, TheInstalledGameValidatesAndPlaysFromAnyFolderOnItsOwnContent) {
    const fs::path prefix = dir / "prefix";
    const Command install = Shell(std::string(FISHFARM_CMAKE) + " --install " + FISHFARM_BUILD_DIR + " --prefix " + prefix.string());
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const fs::path desktop = prefix / "share" / "applications" / (std::string(APP_ID) + ".desktop");
    const fs::path metainfo = prefix / "share" / "metainfo" / (std::string(APP_ID) + ".metainfo.xml");
    ASSERT_TRUE(fs::is_regular_file(desktop));
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    const Command entry = Shell("desktop-file-validate " + desktop.string());
    EXPECT_EQ(entry.exitCode, 0) << entry.output;
    EXPECT_EQ(entry.output, "");  // not even a hint
    const Command appstream = Shell("appstreamcli validate --no-net " + metainfo.string());
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output;
    for (const int size : ICON_SIZES) {
        const fs::path icon = prefix / "share" / "icons" / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) /
                              "apps" / (std::string(APP_ID) + ".png");
        EXPECT_EQ(PngSize(icon), (std::pair{size, size})) << icon;
    }

    // From another folder, and found on PATH by its name alone: one second of play.
    const fs::path binary = prefix / "bin" / "fishfarm";
    const std::string data = (dir / "data").string();
    const Command played = Shell("cd / && PATH=" + binary.parent_path().string() + ":$PATH fishfarm --headless --seconds 1 --data-dir " + data);
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("{\"summary\":{\"errors\":0,\"exit\":0,\"frames\":60,"), std::string::npos) << played.output;
    // It plays the installed content, not the build's: without the installed layer table it cannot start.
    const fs::path layers = prefix / "share" / "fishfarm" / "content" / "layers.tsv";
    ASSERT_TRUE(fs::is_regular_file(layers));
    fs::remove(layers);
    const Command broken = Shell("cd / && " + binary.string() + " --headless --seconds 1 --data-dir " + data);
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.output.find("Missing layer table " + layers.string()), std::string::npos) << broken.output;
}

TEST_F(Install, TheDebianPackageHoldsTheGameAndDependsOnTheLibrariesItLinks) {
    const fs::path packages = dir / "packages";
    const Command pack = Shell("cd " + std::string(FISHFARM_BUILD_DIR) + " && " + FISHFARM_CPACK + " -G DEB -B " + packages.string());
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(packages))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << pack.output;

    const Command info = Shell("dpkg-deb --field " + deb.string() + " Package Version Depends Section");
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Package: fishfarm"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Version: 0.1.0"), std::string::npos) << info.output;
    for (const char* library : {"libsdl2-2.0-0", "libepoxy0", "libbullet", "libsqlite3-0", "zlib1g", "libstdc++6", "libc6", "libgl1"})
        EXPECT_NE(info.output.find(library), std::string::npos) << library << " missing from " << info.output;

    const Command files = Shell("dpkg-deb --contents " + deb.string());
    ASSERT_EQ(files.exitCode, 0) << files.output;
    for (const std::string& file : {std::string("./usr/bin/fishfarm"), std::string("./usr/share/fishfarm/content/layers.tsv"),
                                    std::string("./usr/share/fishfarm/content/Scene/Main.txt"),
                                    "./usr/share/applications/" + std::string(APP_ID) + ".desktop",
                                    "./usr/share/metainfo/" + std::string(APP_ID) + ".metainfo.xml",
                                    "./usr/share/icons/hicolor/256x256/apps/" + std::string(APP_ID) + ".png",
                                    "./usr/share/icons/hicolor/16x16/apps/" + std::string(APP_ID) + ".png"})
        EXPECT_NE(files.output.find(file + "\n"), std::string::npos) << file << " is not in the package";
    EXPECT_EQ(files.output.find("test_"), std::string::npos) << "test programs in the package";
}
