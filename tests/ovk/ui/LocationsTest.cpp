/*
 * Checks how the configuration and data folders are derived from the XDG variables and HOME. Each
 * test works under a temporary home and changes the process environment before asking for a
 * folder, so the order of those steps matters. The expected paths are built from the same
 * temporary root.
 */
#include "ovk/ui/Locations.h"

#include "JucePrinters.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using ovk::ui::Locations;

namespace
{
// An absent value removes the variable and "" sets it to an empty string, two states the table
// tests separately.
void setOrUnset(const char* name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

juce::File under(const pomwick::test::TemporaryHome& home, const std::string& relative)
{
    return juce::File(juce::String((home.root() / relative).string()));
}

struct FolderCase
{
    const char* name;
    // Values relative to the temporary home are made absolute; "/" marks them as such here.
    std::optional<std::string> configValue;
    std::optional<std::string> dataValue;
    // Both expected folders are relative to the temporary home.
    const char* expectedConfig;
    const char* expectedData;
};
} // namespace

TEST(Locations, FoldersComeFromAbsoluteXdgValuesElseFromHome)
{
    const FolderCase cases[] = {
        {"absolute values are used", "/cfg", "/dat", "cfg", "dat"},
        {"unset variables fall back to HOME", std::nullopt, std::nullopt, ".config", ".local/share"},
        {"empty variables fall back to HOME", "", "", ".config", ".local/share"},
        {"relative values are ignored", "cfg", "dat", ".config", ".local/share"},
        {"a tilde is not an absolute path", "~/cfg", "~/dat", ".config", ".local/share"},
        {"each variable is judged alone", "/cfg", "", "cfg", ".local/share"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const pomwick::test::TemporaryHome home;
        // "/cfg" becomes the temporary root plus "cfg"; "cfg" and "~/cfg" pass through unchanged
        // and so stay relative. The leading slash has to be cut off, because appending an absolute
        // path to a filesystem path replaces the root instead of extending it.
        const auto absolute = [&](const std::optional<std::string>& value) -> std::optional<std::string>
        {
            if (value && value->starts_with('/'))
                return (home.root() / value->substr(1)).string();
            return value;
        };
        setOrUnset("XDG_CONFIG_HOME", absolute(c.configValue));
        setOrUnset("XDG_DATA_HOME", absolute(c.dataValue));

        EXPECT_EQ(Locations::applicationSupportFolder(), under(home, c.expectedConfig));
        EXPECT_EQ(Locations::userLibraryFolder(), under(home, c.expectedData));
    }
}

TEST(Locations, EnvironmentIsReadAgainAtEveryCall)
{
    const pomwick::test::TemporaryHome home;
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Locations::applicationSupportFolder(), under(home, ".config"));

    ::setenv("HOME", (home.root() / "elsewhere").c_str(), 1);
    // A folder remembered from the first call would fail here. Below, XDG_CONFIG_HOME wins
    // although HOME still points to "elsewhere".
    EXPECT_EQ(Locations::applicationSupportFolder(), under(home, "elsewhere/.config"));

    ::setenv("XDG_CONFIG_HOME", (home.root() / "chosen").c_str(), 1);
    EXPECT_EQ(Locations::applicationSupportFolder(), under(home, "chosen"));
}

TEST(Locations, RelativeHomeIsNotUsed)
{
    const pomwick::test::TemporaryHome home;
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "relative/home", 1);

    const auto folder = Locations::userLibraryFolder();
    // A relative path resolved against the working directory would also start with a slash, so the
    // second check looks for the text of HOME itself. Which folder is used instead is left open.
    EXPECT_TRUE(folder.getFullPathName().startsWithChar('/'));
    EXPECT_FALSE(folder.getFullPathName().contains("relative/home"));
}
