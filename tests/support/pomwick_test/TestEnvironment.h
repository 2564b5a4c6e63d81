#pragma once

#include <filesystem>
#include <string>

namespace pomwick::test
{
// A temporary HOME with its own XDG_CONFIG_HOME and XDG_DATA_HOME for the life of the object, so
// that nothing a test does reaches the real user folders. The previous values come back after.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& root() const { return rootPath; }
    std::filesystem::path config() const { return rootPath / "config"; }
    std::filesystem::path data() const { return rootPath / "data"; }

private:
    std::filesystem::path rootPath;
    std::string savedHome, savedConfig, savedData;
    bool hadHome = false, hadConfig = false, hadData = false;
};
} // namespace pomwick::test
