#include "ovk/ui/Locations.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace ovk::ui
{
namespace
{
// Only an absolute value counts: a relative XDG variable must be ignored, and a relative HOME
// would make every file depend on the working folder.
juce::File absoluteFolderFrom(const char* variable)
{
    const auto value = juce::SystemStats::getEnvironmentVariable(variable, {});
    return value.startsWithChar('/') ? juce::File(value) : juce::File();
}

juce::File homeFolder()
{
    if (auto home = absoluteFolderFrom("HOME"); home != juce::File())
        return home;

    // Without a usable HOME, the account's own home folder, as a login shell would choose it.
    auto bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(bufferSize > 0 ? bufferSize : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return juce::File(juce::CharPointer_UTF8(found->pw_dir));
    return {};
}

juce::File folderFrom(const char* variable, const char* underHome)
{
    if (auto folder = absoluteFolderFrom(variable); folder != juce::File())
        return folder;
    return homeFolder().getChildFile(underHome);
}
} // namespace

juce::File Locations::applicationSupportFolder()
{
    return folderFrom("XDG_CONFIG_HOME", ".config");
}

juce::File Locations::userLibraryFolder()
{
    return folderFrom("XDG_DATA_HOME", ".local/share");
}
} // namespace ovk::ui
