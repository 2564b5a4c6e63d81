/*
 * Points HOME and the XDG config and data variables at a fresh temporary folder, then restores
 * them and deletes the folder on destruction. The environment belongs to the whole process, so
 * overlapping objects must be destroyed in reverse order.
 */
#include "pomwick_test/TestEnvironment.h"

#include <cstdlib>
#include <random>

namespace pomwick::test
{
namespace
{
// The result tells an unset variable from an empty one, so restore() can unset it again. The text
// is copied because a later setenv may invalidate getenv's pointer.
bool save(const char* name, std::string& into)
{
    if (const char* v = std::getenv(name))
    {
        into = v;
        return true;
    }
    return false;
}

void restore(const char* name, bool had, const std::string& value)
{
    if (had)
        ::setenv(name, value.c_str(), 1);
    else
        ::unsetenv(name);
}
} // namespace

TemporaryHome::TemporaryHome()
{
    std::random_device device;
    auto base = std::filesystem::temp_directory_path();
    do
        rootPath = base / ("pomwick-home-" + std::to_string(device()));
    while (std::filesystem::exists(rootPath));
    std::filesystem::create_directories(config());
    std::filesystem::create_directories(data());

    hadHome = save("HOME", savedHome);
    hadConfig = save("XDG_CONFIG_HOME", savedConfig);
    hadData = save("XDG_DATA_HOME", savedData);
    ::setenv("HOME", rootPath.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config().c_str(), 1);
    ::setenv("XDG_DATA_HOME", data().c_str(), 1);
}

TemporaryHome::~TemporaryHome()
{
    restore("HOME", hadHome, savedHome);
    restore("XDG_CONFIG_HOME", hadConfig, savedConfig);
    restore("XDG_DATA_HOME", hadData, savedData);
    // The error code overload reports failure without throwing, as a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(rootPath, ignored);
}
} // namespace pomwick::test
