/*
 * Checks how a settings store opens, saves and cleans up when its file on disk may be damaged.
 * Opening sorts the file into one of three kinds: read gives its values, kept means unreadable
 * bytes were put aside under another name and saving can go on, and leftAlone means the file stays
 * where it is and save refuses. The tests write a good file through the store itself, damage it
 * with shared helpers, and then compare raw bytes on disk as well as values.
 */
#include "ovk/files/SettingsFile.h"

#include "pomwick_test/DamagedFiles.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using ovk::files::SettingsFile;
using Kind = SettingsFile::Opening::Kind;

namespace
{
// Gives each test a temporary home of its own. path and file are built from home, so home must be
// declared before them.
class SettingsFileTest : public ::testing::Test
{
protected:
    pomwick::test::TemporaryHome home;
    std::filesystem::path path = home.config() / "Some App.settings";
    juce::File file{juce::String(path.string())};

    // A good file holding one plain value and one XML value, as JUCE's properties files hold them.
    std::string goodText()
    {
        {
            // The inner scope destroys the store before the bytes are read back, so the returned
            // text is what is finally on disk.
            SettingsFile settings(file, "settings file");
            settings.setValue("sound", "123.ABCD");
            settings.setValue("audioSetup", "<DEVICESETUP deviceType=\"JACK\"/>");
            EXPECT_TRUE(settings.save());
        }
        return pomwick::test::fileBytes(path);
    }

    // Finds files that were put aside by the name they are given, the stem followed by
    // "(unreadable ...)", so a test can check both how many there are and which.
    std::vector<juce::File> keptFiles() const
    {
        juce::Array<juce::File> found;
        for (const auto& f :
             juce::File(juce::String(home.config().string()))
                 .findChildFiles(juce::File::findFiles, false, "Some App (unreadable *).settings"))
            found.add(f);
        return {found.begin(), found.end()};
    }
};
} // namespace

TEST_F(SettingsFileTest, ValuesComeBackAsTheyWereSaved)
{
    // Called only for the file it leaves on disk; the returned bytes are not needed.
    goodText();
    const SettingsFile settings(file, "settings file");
    EXPECT_EQ(settings.opening().kind, Kind::read);
    EXPECT_EQ(settings.getValue("sound"), "123.ABCD");
    EXPECT_EQ(settings.getXmlValue("audioSetup")->getStringAttribute("deviceType"), "JACK");
    EXPECT_TRUE(settings.opening().sentence.isEmpty());
}

TEST_F(SettingsFileTest, NoDamagedFileStopsTheOpeningOrIsLost)
{
    for (const auto& damaged : pomwick::test::damagedFiles())
    {
        SCOPED_TRACE(damaged.name);
        // Each kind of damage starts from an empty folder. A copy kept in an earlier round would
        // otherwise break the check for exactly one.
        std::filesystem::remove_all(home.config());
        const auto good = goodText();
        damaged.make(path, good);
        // Taken after the damage is done: a kept copy must equal the damaged bytes, not the good
        // ones.
        const auto before = pomwick::test::fileBytes(path);

        SettingsFile settings(file, "settings file");
        // Gives every kind an unsaved change, so that the save calls below have something to write
        // or to refuse.
        settings.setValue("later", "a change");
        switch (damaged.kind)
        {
        case pomwick::test::DamagedFile::Kind::unreadable:
        {
            EXPECT_EQ(settings.opening().kind, Kind::kept);
            // No value is salvaged from an unreadable file; the store starts empty.
            EXPECT_FALSE(settings.containsKey("sound"));
            const auto kept = keptFiles();
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept[0], settings.opening().kept);
            EXPECT_EQ(pomwick::test::fileBytes(kept[0].getFullPathName().toStdString()), before);
            EXPECT_EQ(settings.opening().sentence,
                      "Your settings file could not be read, so the defaults are used; it was kept as \"" +
                          kept[0].getFullPathName() + "\".");
            EXPECT_TRUE(settings.save());
            // A second store reads the file again, which shows that the value reached the disk and
            // was not just held in memory.
            EXPECT_EQ(SettingsFile(file, "settings file").getValue("later"), "a change");
            // Checked again after the save, which must write a new file and not touch the kept
            // copy.
            EXPECT_EQ(pomwick::test::fileBytes(kept[0].getFullPathName().toStdString()), before);
            break;
        }
        case pomwick::test::DamagedFile::Kind::special:
        {
            EXPECT_EQ(settings.opening().kind, Kind::leftAlone);
            EXPECT_TRUE(settings.opening().sentence.contains("is not a regular file"))
                << settings.opening().sentence;
            // Saving would have to replace the special file with a regular one, so it is refused.
            EXPECT_FALSE(settings.save());
            struct stat info
            {
            };
            // lstat looks at the name itself and does not open it, so the check cannot block on
            // the FIFO.
            ASSERT_EQ(::lstat(path.c_str(), &info), 0);
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
            EXPECT_TRUE(keptFiles().empty());
            break;
        }
        case pomwick::test::DamagedFile::Kind::readable:
        {
            EXPECT_EQ(settings.opening().kind, Kind::read);
            EXPECT_EQ(settings.getValue("sound"), "123.ABCD");
            EXPECT_TRUE(settings.save());
            // Written through the link, at its target: the link stays a link.
            EXPECT_TRUE(std::filesystem::is_symlink(path));
            EXPECT_EQ(SettingsFile(file, "settings file").getValue("later"), "a change");
            // Looks at the bytes of the file the link points to, since reading through path would
            // not tell where they are stored.
            EXPECT_NE(pomwick::test::fileBytes(std::filesystem::read_symlink(path)).find("a change"),
                      std::string::npos);
            break;
        }
        }
    }
}

TEST_F(SettingsFileTest, AReadOnlyFileThatCannotBeReadIsLeftWhereItIs)
{
    pomwick::test::writeBytes(path, "garbage");
    // With both flags on, the unreadable file is neither renamed nor copied, unlike the kept case
    // above.
    SettingsFile settings(file, "legacy file", true, true);
    EXPECT_EQ(settings.opening().kind, Kind::leftAlone);
    EXPECT_EQ(pomwick::test::fileBytes(path), "garbage");
    EXPECT_TRUE(keptFiles().empty());
    settings.setValue("x", "y");
    // The pending change cannot be written, so save must report failure and the original bytes
    // must stay.
    EXPECT_FALSE(settings.save());
    EXPECT_EQ(pomwick::test::fileBytes(path), "garbage");
}

TEST_F(SettingsFileTest, LeftoverTemporaryFilesOfKilledSavesGoAtTheNextStart)
{
    goodText();
    const auto folder = home.config();
    // The atomic writer's leftovers and those of JUCE's own writer (earlier versions), another
    // program's temporary file, and one written after the cut-off (another instance saving now).
    const std::string old[] = {".Some App.settings.4242-0-1a2b3c.tmp", "Some App_temp1234abcd.settings"};
    const std::string kept[] = {".Other.settings.4242-0-1a2b3c.tmp", "Some App.settings"};
    for (const auto& name : old)
        pomwick::test::writeBytes(folder / name, "partial");
    // A cut-off one second ahead makes files written just now count as older than it, so the test
    // need not wait or change their times.
    const auto cutOff = juce::Time::getCurrentTime() + juce::RelativeTime::seconds(1);
    pomwick::test::writeBytes(folder / "Other.settings", "x");
    // Differs from the first leftover only in the program's name, so it shows that removal goes by
    // the settings file's name and not just by the ".tmp" ending.
    pomwick::test::writeBytes(folder / ".Other.settings.4242-0-1a2b3c.tmp", "x");
    SettingsFile::removeLeftoverTemporaryFiles(file, cutOff);
    for (const auto& name : old)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;

    const auto newer = folder / ".Some App.settings.4343-0-1a2b3c.tmp";
    pomwick::test::writeBytes(newer, "being written");
    // Now the cut-off lies 60 seconds back. The name matches a leftover, but the file was modified
    // after the cut-off and has to stay.
    SettingsFile::removeLeftoverTemporaryFiles(file, juce::Time::getCurrentTime() -
                                                         juce::RelativeTime::seconds(60));
    EXPECT_TRUE(std::filesystem::exists(newer));
}
