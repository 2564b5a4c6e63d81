/*
 * Checks how editor preferences are shared, saved, migrated and recovered, by comparing what a
 * store answers from memory with what an independent XML reader finds on disk. Each test runs in a
 * temporary home, prepares the settings file or the older legacy scale file, and then opens a
 * store. Stores open on the same file share one set of values, so a test that wants the disk read
 * again must first let every store on that file go out of scope. Many reads pass a default that
 * differs from the expected value, so a lost value cannot pass unnoticed.
 */
#include "ovk/ui/preferences/EditorPreferences.h"

#include "../JucePrinters.h"
#include "pomwick_test/DamagedFiles.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <latch>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using ovk::ui::EditorPreferences;

namespace
{
const juce::String appName{"Pomwick Tumblet"};

// Builds the document by hand instead of through a store, so that tests can plant any key and
// text, including ones a store would not write itself.
juce::String propertiesXml(std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::XmlElement root("PROPERTIES");
    for (const auto& [key, value] : values)
    {
        auto* element = root.createNewChildElement("VALUE");
        element->setAttribute("name", key);
        element->setAttribute("val", value);
    }
    return root.toString();
}

// Creates the parent folder first, so a test can write before any store has made it. The ASSERT
// macros return from the function they stand in, which is why it returns void; a failure ends this
// helper, not the calling test.
void writeFile(const juce::File& file, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    if (bytes.isEmpty()) // replaceWithData would delete the file instead
    {
        ASSERT_TRUE(file.deleteFile());
        ASSERT_TRUE(file.create().wasOk());
        return;
    }
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
}

void writeFile(const juce::File& file, const juce::String& text)
{
    writeFile(file, juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

// A missing file and an empty one both give an empty string, so before and after can be compared
// without asking whether the file exists. An empty block is kept from the string constructor
// because its data pointer may be null.
std::string bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes.isEmpty() ? std::string()
                           : std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
}

// Reads a settings file independently of the store: nothing when it is not a properties document.
std::optional<std::map<juce::String, juce::String>> readBack(const juce::File& file)
{
    auto xml = juce::XmlDocument::parse(file);
    if (xml == nullptr || !xml->hasTagName("PROPERTIES"))
        return std::nullopt;
    // Keys compare with their letter case, so a lookup also checks the exact spelling on disk. If
    // a name occurs twice, the later element wins.
    std::map<juce::String, juce::String> values;
    for (auto* element : xml->getChildWithTagNameIterator("VALUE"))
        values[element->getStringAttribute("name")] = element->getStringAttribute("val");
    return values;
}

class EditorPreferencesTest : public ::testing::Test
{
protected:
    // Made anew for each test along with the fixture, and before the test body runs, so the
    // default file locations already point into it when the first store opens.
    pomwick::test::TemporaryHome home;

    static juce::File settingsFile() { return EditorPreferences::defaultSettingsFile(appName); }
    static juce::File legacyFile() { return EditorPreferences::defaultLegacyScaleFile(); }

    // Makes writes into the settings folder fail: a plain file takes the folder's place.
    static void blockSettingsFolder()
    {
        const auto folder = settingsFile().getParentDirectory();
        // This also deletes any settings file already saved there; after unblocking, the folder is
        // empty.
        ASSERT_TRUE(folder.deleteRecursively());
        ASSERT_TRUE(folder.replaceWithText("in the way"));
    }

    static void unblockSettingsFolder()
    {
        const auto folder = settingsFile().getParentDirectory();
        ASSERT_TRUE(folder.deleteFile());
        ASSERT_TRUE(folder.createDirectory().wasOk());
    }

    // The expected message word for word, with the key filled in; a change to the wording in the
    // store has to be made here too.
    static juce::String failureFor(const juce::String& key)
    {
        return "Could not save editor preference '" + key +
               "'. Check available disk space and folder permissions, then retry.";
    }
};
} // namespace

TEST_F(EditorPreferencesTest, FilesLiveUnderTheConfigAndDataFolders)
{
    const auto config = juce::File(juce::String(home.config().string()));
    const auto data = juce::File(juce::String(home.data().string()));
    EXPECT_EQ(settingsFile(), config.getChildFile("OvelkinStudios/Pomwick Tumblet.settings"));
    EXPECT_EQ(legacyFile(), data.getChildFile("Ovelkin Studios/Preferences/TrevanePlugins.settings"));

    EditorPreferences preferences(appName);
    preferences.setBool("reducedMotion", true);
    EXPECT_TRUE(settingsFile().existsAsFile());
}

TEST_F(EditorPreferencesTest, StoresForOneFileShareTheirValuesInMemory)
{
    EditorPreferences first(appName);
    EditorPreferences second(appName);
    // Reaches the same file by explicit locations instead of by the application name: sharing goes
    // by file, not by the way a store was constructed.
    EditorPreferences sameFileByLocation(appName, {settingsFile(), legacyFile()}, appName);
    const auto copy = first;
    EditorPreferences otherApplication("Other Instrument");

    // With the folder blocked nothing reaches the disk, so whatever the others see is shared memory.
    blockSettingsFolder();
    first.setBool("reducedMotion", true);
    EXPECT_TRUE(second.getBool("reducedMotion", false));
    EXPECT_TRUE(sameFileByLocation.getBool("reducedMotion", false));
    EXPECT_TRUE(copy.getBool("reducedMotion", false));
    EXPECT_FALSE(otherApplication.getBool("reducedMotion", false));

    // A failed save still changes the shared value: the result speaks of the disk, while the other
    // stores already see "autumn".
    EXPECT_FALSE(second.saveString("artworkSkinManifest", "autumn").wasOk());
    EXPECT_EQ(first.getString("artworkSkinManifest", "-"), "autumn");
    EXPECT_EQ(otherApplication.getString("artworkSkinManifest", "-"), "-");
}

TEST_F(EditorPreferencesTest, EveryChangeIsWrittenAtOnce)
{
    {
        // This scope keeps the store open during the disk checks and closes it before the file is
        // opened again below.
        EditorPreferences preferences(appName);
        preferences.setBool("reducedMotion", true);
        preferences.setBool("interfaceSounds", false);
        ASSERT_TRUE(preferences.saveString("artworkSkinManifest", "/skins/autumn/skin.json").wasOk());

        // Read while the store is still open: nothing may wait for the store to close.
        const auto onDisk = readBack(settingsFile());
        ASSERT_TRUE(onDisk.has_value());
        EXPECT_EQ(onDisk->at("reducedMotion"), "1");
        EXPECT_EQ(onDisk->at("interfaceSounds"), "0");
        EXPECT_EQ(onDisk->at("artworkSkinManifest"), "/skins/autumn/skin.json");

        // Restoring the built-in artwork stores an empty text, which is not the same as no choice.
        ASSERT_TRUE(preferences.saveString("artworkSkinManifest", "").wasOk());
        EXPECT_EQ(readBack(settingsFile())->at("artworkSkinManifest"), "");
    }

    // Each default is the opposite of what was stored, so these answers can come only from the
    // file.
    EditorPreferences reopened(appName);
    EXPECT_TRUE(reopened.getBool("reducedMotion", false));
    EXPECT_FALSE(reopened.getBool("interfaceSounds", true));
    EXPECT_EQ(reopened.getString("artworkSkinManifest", "-"), "");
}

TEST_F(EditorPreferencesTest, ClosedStoreIsReadAfreshFromDisk)
{
    {
        // The store has to be gone before the file is rewritten; one still open would keep
        // answering from memory with true.
        EditorPreferences preferences(appName);
        preferences.setBool("reducedMotion", true);
    }
    writeFile(settingsFile(), propertiesXml({{"reducedMotion", "0"}}));

    EditorPreferences reopened(appName);
    EXPECT_FALSE(reopened.getBool("reducedMotion", true));
}

namespace
{
// One stored text, the default passed to getBool and the answer expected.
struct StoredTextCase
{
    const char* stored; // nullptr: the key is absent
    bool defaultValue;
    bool expected;
};
} // namespace

TEST_F(EditorPreferencesTest, BooleansAreStoredTextReadAsAnInteger)
{
    // Any integer other than 0 counts as true, so "7" and "-1" do too. "yes" has no leading digits
    // and reads as 0, which gives false even though the default is true: the default serves an
    // absent key, not an odd text.
    const StoredTextCase cases[] = {
        {"0", true, false},   {"1", false, true}, {"7", false, true},    {"-1", false, true},
        {"yes", true, false}, {"", true, false},  {nullptr, true, true}, {nullptr, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(absent)");
        writeFile(settingsFile(),
                  c.stored != nullptr ? propertiesXml({{"reducedMotion", c.stored}}) : propertiesXml({}));
        // Lives for one pass of the loop, so the next case's file is read afresh and not answered
        // from this store's memory.
        EditorPreferences preferences(appName);
        EXPECT_EQ(preferences.getBool("reducedMotion", c.defaultValue), c.expected);
    }
}

namespace
{
struct BadFileCase
{
    const char* name;
    juce::MemoryBlock bytes;
};

// Leaves out the terminating zero byte, so the file holds just the visible text.
juce::MemoryBlock textBytes(const char* text)
{
    return juce::MemoryBlock(text, std::strlen(text));
}

// Announces 2147483647 entries but supplies a single string, so a reader that relied on the count
// would loop or allocate far beyond the data.
juce::MemoryBlock binaryPropertiesWithHugeCount()
{
    juce::MemoryOutputStream out;
    out.write("PORP", 4); // the binary form's magic number, little-endian
    out.writeInt(0x7fffffff);
    out.writeString("reducedMotion");
    return out.getMemoryBlock();
}
} // namespace

// A file that cannot be read must act like no file: each getter returns its default, and the next
// change leaves a proper document in its place.
TEST_F(EditorPreferencesTest, UnreadableSettingsGiveDefaultsAndAreReplacedByTheNextWrite)
{
    const unsigned char noise[] = {0x00, 0xff, 0x13, 0x80, 0x7f, 0x3c, 0x00, 0xfe};
    const BadFileCase cases[] = {
        {"empty file", {}},
        {"random bytes", juce::MemoryBlock(noise, sizeof(noise))},
        {"plain text", textBytes("reducedMotion=1\ninterfaceSounds=0\n")},
        {"another XML document", textBytes(R"(<SETTINGS><VALUE name="reducedMotion" val="1"/></SETTINGS>)")},
        {"truncated document", textBytes(R"(<PROPERTIES><VALUE name="reducedMotion" val="1)")},
        {"binary header with an impossible count", binaryPropertiesWithHugeCount()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeFile(settingsFile(), c.bytes);

        // Opened only after the bad bytes are in place, since reading happens on opening. It
        // closes at the end of the pass, before the next case is written.
        EditorPreferences preferences(appName);
        EXPECT_FALSE(preferences.getBool("reducedMotion", false));
        EXPECT_TRUE(preferences.getBool("interfaceSounds", true));
        EXPECT_EQ(preferences.getString("artworkSkinManifest", "-"), "-");

        preferences.setBool("interfaceSounds", false);
        const auto onDisk = readBack(settingsFile());
        ASSERT_TRUE(onDisk.has_value());
        EXPECT_EQ(onDisk->at("interfaceSounds"), "0");
    }
}

namespace
{
// A plain function pointer is enough for the action because the lambdas in the table capture
// nothing.
struct UnwritableCase
{
    const char* name;
    void (*block)(const juce::File& settings);
};
} // namespace

TEST_F(EditorPreferencesTest, UnwritableSettingsStartEmptyAndReportFailedSaves)
{
    const UnwritableCase cases[] = {
        {"a folder where the file should be",
         [](const juce::File& settings) { ASSERT_TRUE(settings.createDirectory().wasOk()); }},
        {"a file where the folder should be",
         [](const juce::File& settings)
         {
             // Only the grandparent may be a folder here; its child, the settings folder, is then
             // made as a plain file.
             ASSERT_TRUE(settings.getParentDirectory().getParentDirectory().createDirectory().wasOk());
             ASSERT_TRUE(settings.getParentDirectory().replaceWithText("in the way"));
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto settings = settingsFile();
        // The previous case leaves either a folder or a plain file at this place, so both kinds of
        // removal are tried. The results are not checked, because on the first pass there may be
        // nothing to remove.
        settings.getParentDirectory().deleteRecursively();
        settings.getParentDirectory().deleteFile();
        c.block(settings);

        EditorPreferences preferences(appName);
        EXPECT_TRUE(preferences.getBool("interfaceSounds", true));

        // setBool has no result checked here; the value has to hold in memory even though it
        // cannot reach the disk.
        preferences.setBool("reducedMotion", true);
        EXPECT_TRUE(preferences.getBool("reducedMotion", false));

        const auto result = preferences.saveString("artworkSkinManifest", "autumn");
        EXPECT_FALSE(result.wasOk());
        EXPECT_EQ(result.getErrorMessage(), failureFor("artworkSkinManifest"));
        EXPECT_EQ(preferences.getString("artworkSkinManifest", "-"), "autumn");
    }
}

// Follows one value through an unneeded write, a failed write and a retry. A store has to remember
// that its memory is ahead of the file, or repeating the value would look like no change and
// report a false success.
TEST_F(EditorPreferencesTest, UnchangedValueWritesNothingButAPendingWriteIsRetried)
{
    writeFile(settingsFile(), propertiesXml({{"artworkSkinManifest", "autumn"}}));
    EditorPreferences preferences(appName);
    blockSettingsFolder();

    // The folder is blocked, so success here shows that no write was tried: "autumn" is what the
    // file already held.
    EXPECT_TRUE(preferences.saveString("artworkSkinManifest", "autumn").wasOk());

    const auto failed = preferences.saveString("artworkSkinManifest", "winter");
    EXPECT_EQ(failed.getErrorMessage(), failureFor("artworkSkinManifest"));
    preferences.setBool("reducedMotion", true);

    // The same value again still owes the earlier write, so it cannot report success yet.
    EXPECT_FALSE(preferences.saveString("artworkSkinManifest", "winter").wasOk());

    unblockSettingsFolder();
    // Memory already holds "winter", so only the outstanding write can bring it to disk. That
    // write carries the whole set of values, which is why reducedMotion, changed while the folder
    // was blocked, arrives with it.
    EXPECT_TRUE(preferences.saveString("artworkSkinManifest", "winter").wasOk());
    const auto onDisk = readBack(settingsFile());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->at("artworkSkinManifest"), "winter");
    EXPECT_EQ(onDisk->at("reducedMotion"), "1");
}

namespace
{
struct MigrationCase
{
    const char* name;
    std::optional<juce::String> legacyContent; // nothing: no legacy file
    // Text planted as "editorScale" before opening; when present, it must win over the legacy
    // file.
    std::optional<const char*> scaleAlreadyStored;
    juce::String legacyPrefix;
    std::optional<double> expectedScale; // nothing: no "editorScale" afterwards
};
} // namespace

TEST_F(EditorPreferencesTest, LegacyScaleIsMigratedOnlyWhenTheSettingsHaveNone)
{
    // The legacy key is the prefix followed by "_scale", found in any letter case. Text such as
    // "large" still counts as a scale and reads as 0. With an empty prefix the value must be 1.1
    // from the application's own key, not 9 from the bare "_scale".
    const MigrationCase cases[] = {
        {"a number under the exact key",
         propertiesXml({{"Pomwick Tumblet_scale", "1.25"}}),
         {},
         appName,
         1.25},
        {"key in another letter case", propertiesXml({{"pomwick TUMBLET_Scale", "1.5"}}), {}, appName, 1.5},
        {"text that is not a number", propertiesXml({{"Pomwick Tumblet_scale", "large"}}), {}, appName, 0.0},
        {"the caller's own prefix",
         propertiesXml({{"Pomwick Tumblet_scale", "3"}, {"Trevane Classic_scale", "0.75"}}),
         {},
         "Trevane Classic",
         0.75},
        {"an empty prefix means the application name",
         propertiesXml({{"Pomwick Tumblet_scale", "1.1"}, {"_scale", "9"}}),
         {},
         "",
         1.1},
        {"scale already in the settings", propertiesXml({{"Pomwick Tumblet_scale", "1.25"}}), "2", appName,
         2.0},
        {"no legacy key", propertiesXml({{"Another Plugin_scale", "2"}}), {}, appName, std::nullopt},
        {"no legacy file", std::nullopt, {}, appName, std::nullopt},
        {"legacy file that is not a properties document",
         juce::String("scale=1.25"),
         {},
         appName,
         std::nullopt},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Fresh folders for each case, so that a scale migrated in one row cannot answer for the
        // next. It must exist before the files are written, as their locations are looked up at
        // each call.
        const pomwick::test::TemporaryHome caseHome;
        if (c.legacyContent)
            writeFile(legacyFile(), *c.legacyContent);
        if (c.scaleAlreadyStored)
            writeFile(settingsFile(), propertiesXml({{"editorScale", *c.scaleAlreadyStored}}));
        const auto legacyBefore = bytesOf(legacyFile());
        const auto settingsBefore = bytesOf(settingsFile());

        {
            EditorPreferences preferences(appName, c.legacyPrefix);
            const auto scale = preferences.getString("editorScale", "none");
            if (c.expectedScale)
                EXPECT_DOUBLE_EQ(scale.getDoubleValue(), *c.expectedScale) << scale;
            else
                EXPECT_EQ(scale, "none");
        }

        EXPECT_EQ(bytesOf(legacyFile()), legacyBefore) << "the legacy file is never written";
        // An expected scale alone does not mean migration: in the row with "2" already stored the
        // scale is 2 but comes from the settings, so that file must stay byte for byte the same.
        const bool migrated = c.expectedScale.has_value() && !c.scaleAlreadyStored.has_value();
        if (!migrated)
        {
            EXPECT_EQ(bytesOf(settingsFile()), settingsBefore);
            continue;
        }
        const auto onDisk = readBack(settingsFile());
        ASSERT_TRUE(onDisk.has_value());
        // Migration brings over the scale and nothing else, so the new file has a single key.
        EXPECT_EQ(onDisk->size(), 1u);
        ASSERT_TRUE(onDisk->contains("editorScale")) << "the new key's letter case is exact";
        EXPECT_DOUBLE_EQ(onDisk->at("editorScale").getDoubleValue(), *c.expectedScale);
    }
}

TEST_F(EditorPreferencesTest, LegacyFileIsConsultedOnlyWhenAStoreIsFreshlyOpened)
{
    writeFile(legacyFile(), propertiesXml({{"Another Plugin_scale", "2"}}));
    {
        // Opens while the legacy file has no key for this application, so it settles on having no
        // scale. The second store joins this open one and must not look again, although the right
        // key has appeared by then.
        EditorPreferences first(appName);
        writeFile(legacyFile(), propertiesXml({{"Pomwick Tumblet_scale", "1.25"}}));
        EditorPreferences sharingTheOpenStore(appName);
        EXPECT_EQ(sharingTheOpenStore.getString("editorScale", "none"), "none");
    }
    EXPECT_FALSE(settingsFile().existsAsFile()) << "nothing to migrate writes nothing";

    {
        // With both earlier stores closed this is a fresh opening, which finds 1.25 and migrates
        // it.
        EditorPreferences reopened(appName);
        EXPECT_EQ(reopened.getString("editorScale", "none"), "1.25");
    }

    writeFile(legacyFile(), propertiesXml({{"Pomwick Tumblet_scale", "4"}}));
    // The settings now hold 1.25 themselves, so the later legacy value of 4 has no effect.
    EditorPreferences afterMigration(appName);
    EXPECT_EQ(afterMigration.getString("editorScale", "none"), "1.25");
}

// Opening looks for an existing shared store and may migrate the legacy scale, and both must hold
// when threads do it at once. Two separate stores on one file would overwrite each other's keys,
// which the final count would reveal.
TEST_F(EditorPreferencesTest, StoresOpenedFromManyThreadsAtOnceAreOne)
{
    constexpr int threadCount = 8;
    writeFile(legacyFile(), propertiesXml({{"Pomwick Tumblet_scale", "1.25"}}));

    // The stores close at the end of each round, so every round races a new opening. The files
    // stay, so only the first round starts without settings and has to migrate.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        // Sized before the threads start, so each thread fills its own slot and the vector never
        // moves under them.
        std::vector<std::unique_ptr<EditorPreferences>> stores(threadCount);
        std::latch start(threadCount);
        std::vector<std::thread> threads;
        for (int i = 0; i < threadCount; ++i)
            threads.emplace_back(
                [&, i]
                {
                    // Holds each thread until all 8 have arrived, so that the constructors run as
                    // close together as possible.
                    start.arrive_and_wait();
                    stores[static_cast<size_t>(i)] = std::make_unique<EditorPreferences>(appName);
                    stores[static_cast<size_t>(i)]->setBool("thread" + juce::String(i), true);
                });
        for (auto& thread : threads)
            thread.join();

        // Alternates between true and false, because the file still holds the previous round's
        // value; a change that was not shared would show as the old one.
        const bool value = round % 2 == 0;
        stores.front()->setBool("reducedMotion", value);
        for (const auto& store : stores)
        {
            EXPECT_EQ(store->getBool("reducedMotion", !value), value);
            EXPECT_EQ(store->getString("editorScale", "none"), "1.25");
            for (int i = 0; i < threadCount; ++i)
                EXPECT_TRUE(store->getBool("thread" + juce::String(i), false));
        }

        const auto onDisk = readBack(settingsFile());
        ASSERT_TRUE(onDisk.has_value());
        // Eight "thread" keys plus reducedMotion and editorScale make 10; a lost write would leave
        // fewer.
        EXPECT_EQ(onDisk->size(), static_cast<size_t>(threadCount + 2));
    }
}

TEST_F(EditorPreferencesTest, DamagedSettingsAreKeptAsTheyWereAndSaidOnce)
{
    using Kind = pomwick::test::DamagedFile::Kind;
    const auto path = std::filesystem::path(settingsFile().getFullPathName().toStdString());
    for (const auto& damaged : pomwick::test::damagedFiles())
    {
        SCOPED_TRACE(damaged.name);
        // Clears the copies kept from earlier cases as well, since the check below expects exactly
        // one.
        std::filesystem::remove_all(home.config());
        damaged.make(path, propertiesXml({{"reducedMotion", "1"}}).toStdString());
        // Taken before the store opens, because opening or the next write may move the file away
        // and put a new one in its place.
        const auto before = pomwick::test::fileBytes(path);

        EditorPreferences preferences(appName);
        const auto notices = preferences.openingNotices();
        // A second store on the file that is still open gets no notice, so a user with several
        // editors is told a single time.
        EXPECT_TRUE(EditorPreferences(appName).openingNotices().isEmpty()) << "said once";
        preferences.setBool("interfaceSounds", false);
        // The readable case is a link to a good file: its value survives, no notice is given, and
        // the write goes through the link without replacing it.
        if (damaged.kind == Kind::readable)
        {
            EXPECT_TRUE(notices.isEmpty()) << notices.joinIntoString(" ");
            EXPECT_TRUE(preferences.getBool("reducedMotion", false));
            EXPECT_TRUE(std::filesystem::is_symlink(path));
            EXPECT_EQ(readBack(settingsFile())->at("interfaceSounds"), "0");
            continue;
        }
        ASSERT_EQ(notices.size(), 1);
        EXPECT_FALSE(preferences.getBool("reducedMotion", false));
        // Something that is not a regular file is reported but stays where it is; no copy is made
        // and no settings file takes its place.
        if (damaged.kind == Kind::special)
        {
            EXPECT_TRUE(notices[0].contains("is not a regular file")) << notices[0];
            EXPECT_FALSE(std::filesystem::is_regular_file(path));
            continue;
        }
        // The part of the name after "unreadable" varies, so the copy is found by pattern and then
        // matched against the path in the notice.
        const auto kept = settingsFile().getParentDirectory().findChildFiles(
            juce::File::findFiles, false, "Pomwick Tumblet (unreadable *).settings");
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(notices[0].contains(kept[0].getFullPathName())) << notices[0];
        EXPECT_EQ(pomwick::test::fileBytes(kept[0].getFullPathName().toStdString()), before);
        EXPECT_EQ(readBack(settingsFile())->at("interfaceSounds"), "0");
    }
}

TEST_F(EditorPreferencesTest, ADamagedLegacyFileIsSaidAndLeftAsItIs)
{
    const auto path = std::filesystem::path(legacyFile().getFullPathName().toStdString());
    for (const auto& damaged : pomwick::test::damagedFiles())
    {
        // A readable legacy file would be migrated, which is the opposite of what is checked here.
        if (damaged.kind == pomwick::test::DamagedFile::Kind::readable)
            continue;
        SCOPED_TRACE(damaged.name);
        std::filesystem::remove_all(home.config());
        std::filesystem::remove_all(home.data());
        damaged.make(path, propertiesXml({{"Pomwick Tumblet_scale", "1.5"}}).toStdString());
        const auto before = pomwick::test::fileBytes(path);

        // The store lasts for this statement only, so the next case opens afresh and gives its own
        // notice.
        const auto notices = EditorPreferences(appName).openingNotices();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(legacyFile().getFullPathName())) << notices[0];
        EXPECT_EQ(pomwick::test::fileBytes(path), before);
        EXPECT_FALSE(settingsFile().exists()) << "nothing was migrated";
    }
}

TEST_F(EditorPreferencesTest, ALegacyScaleDoesNotWriteOverDamagedSettings)
{
    writeFile(legacyFile(), propertiesXml({{"Pomwick Tumblet_scale", "1.5"}}));
    // The closing tag is 13 characters long, so dropping 9 from the end always cuts into it and
    // the document no longer parses.
    const auto damaged = propertiesXml({{"reducedMotion", "1"}}).dropLastCharacters(9);
    writeFile(settingsFile(), damaged);

    // This one opening has to do two things in order: set the damaged settings aside, then write
    // the migrated scale. The other way round, the migration would overwrite the only copy of the
    // damaged file.
    const auto notices = EditorPreferences(appName).openingNotices();
    ASSERT_EQ(notices.size(), 1);
    const auto kept = settingsFile().getParentDirectory().findChildFiles(
        juce::File::findFiles, false, "Pomwick Tumblet (unreadable *).settings");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].loadFileAsString(), damaged);
    // The scale is in a new file under the usual name, while the damaged text above is unchanged
    // in the copy.
    EXPECT_EQ(readBack(settingsFile())->at("editorScale"), "1.5");
}
