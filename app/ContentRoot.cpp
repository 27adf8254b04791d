#include "app/ContentRoot.h"

#include <cstdlib>
#include <system_error>

std::filesystem::path FindContentRoot() {
    if (const char* env = std::getenv("FISHFARM_CONTENT"); env && *env) return env;
    std::error_code ec;
    // The binary itself, however it was started (by a path, or found on PATH).
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path folder = binary.parent_path();
        for (const std::filesystem::path& candidate :
             {folder / "content", (folder / FISHFARM_INSTALLED_CONTENT).lexically_normal()})
            if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return FISHFARM_CONTENT_DIR;
}
