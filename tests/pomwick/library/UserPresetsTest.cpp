#include "pomwick/library/UserPresets.h"

#include "ovk/adapters/JucePresetJsonCodec.h"
#include "ovk/preset/PresetBase64.h"

#include <pomwick_test/TestEnvironment.h>
#include <pomwick_test/WritableFolder.h>

#include <gtest/gtest.h>

#include <fstream>

#include <set>

#include <sys/stat.h>
#include <unistd.h>

using pomwick::presets::SoundPreset;
using pomwick::presets::UserPresets;

// Documents are written with designated initialisers that name only what differs from a valid one.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace
{
constexpr const char* inTheWay =
    "Another file is in the way in your presets folder. Choose another name, or move that file.";
constexpr const char* tooLarge =
    "This sound is too large for a preset. Use Save sound as... to keep it as a file.";
constexpr const char* savingFailed =
    "Saving failed. Check that your Library folder is writable and try again.";

struct Doc
{
    juce::String name = "Warm Pad";
    juce::String category = "My sounds";
    juce::String presetId = "id";
    juce::String pluginId = "OvkPomwickTumblet";
    juce::String state = "QUJD";
    juce::String padding;
};

juce::String textOf(const Doc& d)
{
    return "{\"plugin_id\": \"" + d.pluginId + "\", \"name\": \"" + d.name + "\", \"category\": \"" +
           d.category + "\", \"state_blob_b64\": \"" + d.state + "\", \"metadata\": {\"preset_id\": \"" +
           d.presetId + "\"}}" + d.padding;
}

juce::MemoryBlock block(const char* text)
{
    return {text, std::strlen(text)};
}

// A listed preset's state, read as loading reads it.
juce::String stateText(const SoundPreset& p)
{
    const auto state = UserPresets::readState(p);
    return state ? state->toString() : "(unreadable)";
}

std::vector<juce::String> names(const std::vector<SoundPreset>& list)
{
    std::vector<juce::String> result;
    for (const auto& p : list)
        result.push_back(p.name);
    return result;
}

class UserPresetsTest : public ::testing::Test
{
protected:
    juce::File write(const juce::String& relative, const Doc& doc)
    {
        const auto file = root.getChildFile(relative);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText(textOf(doc)));
        return file;
    }

    int fileCount() const
    {
        return root.findChildFiles(juce::File::findFilesAndDirectories, true, "*").size();
    }

    pomwick::test::TemporaryHome home;
    juce::File root{
        juce::File(home.data().string()).getChildFile("OvelkinStudios/OvkPomwickTumblet/Presets/User")};
    UserPresets presets{root};
};
} // namespace

TEST_F(UserPresetsTest, AMissingFolderListsNothing)
{
    EXPECT_TRUE(presets.list().empty());
    EXPECT_EQ(presets.existingName("x"), "");
}

TEST_F(UserPresetsTest, ListsOnlyWholeValidFilesOfThisInstrument)
{
    write("My sounds/a.ovpreset.json", {.name = "Kept", .presetId = "a"});
    write("b.OVPRESET.JSON", {.name = "Root file", .presetId = "b"});
    write("My sounds/deep/c.ovpreset.json", {.name = "Too deep", .presetId = "c"});
    write("My sounds/d.ovpreset.json", {.name = "Foreign", .presetId = "d", .pluginId = "ovkpomwicktumblet"});
    write("My sounds/e.json", {.name = "Other suffix", .presetId = "e"});
    write("My sounds/f.ovpreset.json", {.name = "Bad state", .presetId = "f", .state = "QR=="});
    root.getChildFile("My sounds/empty.ovpreset.json").create();
    Doc limit{.name = "At the limit", .presetId = "g"};
    limit.padding = juce::String::repeatedString(" ", 5242880 - textOf(limit).length());
    write("Big/limit.ovpreset.json", limit);
    Doc over{.name = "Over the limit", .presetId = "h"};
    over.padding = juce::String::repeatedString(" ", 5242881 - textOf(over).length());
    write("Big/over.ovpreset.json", over);
    write("Deep/nested.ovpreset.json", {.name = "Nested\", \"x\": " + juce::String::repeatedString("[", 33) +
                                                juce::String::repeatedString("]", 33) + ", \"y\": \"",
                                        .presetId = "i"});
    // An unreadable file: a folder's name (as root, modes do not stop reading).
    root.getChildFile("My sounds/unreadable.ovpreset.json").createDirectory();
    if (::geteuid() != 0)
    {
        const auto locked = write("My sounds/locked.ovpreset.json", {.name = "Unreadable", .presetId = "j"});
        ::chmod(locked.getFullPathName().toRawUTF8(), 0);
    }
    // A FIFO must be skipped, not waited on.
    ::mkfifo(root.getChildFile("My sounds/pipe.ovpreset.json").getFullPathName().toRawUTF8(), 0600);
    // A link loop, as a file and as a folder.
    ::symlink("loop2.ovpreset.json", root.getChildFile("loop1.ovpreset.json").getFullPathName().toRawUTF8());
    ::symlink("loop1.ovpreset.json", root.getChildFile("loop2.ovpreset.json").getFullPathName().toRawUTF8());
    ::symlink(".", root.getChildFile("Self").getFullPathName().toRawUTF8());

    const auto list = presets.list();
    EXPECT_EQ(names(list), (std::vector<juce::String>{"At the limit", "Kept", "Root file"}));
    for (const auto& p : list)
        EXPECT_EQ(p.sortOrder, 0);
    EXPECT_EQ(list[1].presetId, "a");
    EXPECT_EQ(list[1].category, "My sounds");
    EXPECT_EQ(stateText(list[1]), "ABC");
}

// Found by fuzzing: a name on disk that is not UTF-8 (an encoded surrogate half) made JUCE's folder
// listing write past the string it made of the name (AddressSanitizer). Such entries are passed over.
TEST_F(UserPresetsTest, NamesThatAreNotUtf8ArePassedOver)
{
    write("My sounds/a.ovpreset.json", {.name = "Kept", .presetId = "a"});
    const auto text = textOf({.name = "Odd name", .presetId = "b"}).toStdString();
    for (const std::string name : {"My sounds/b\xed\xa0\x80.ovpreset.json", "My sounds/c\xff.ovpreset.json",
                                   "My sounds/d\xc0\xaf.ovpreset.json"})
    {
        const auto path = root.getFullPathName().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
    }
    const auto odd = root.getFullPathName().toStdString() + "/Odd\xed\xa0\x80";
    ::mkdir(odd.c_str(), 0700);
    std::ofstream(odd + "/e.ovpreset.json", std::ios::binary) << text;

    EXPECT_EQ(names(presets.list()), (std::vector<juce::String>{"Kept"}));
}

TEST_F(UserPresetsTest, OnePresetPerIdCanonicalFirst)
{
    write("My sounds/Copy.ovpreset.json", {.name = "Warm Pad", .presetId = "same"});
    write("My sounds/Warm Pad.ovpreset.json", {.name = "Warm Pad", .presetId = "same", .state = "QUFB"});
    write("Pads/x.ovpreset.json", {.name = "Other", .presetId = "twin"});
    write("Pads/w.ovpreset.json", {.name = "Other", .presetId = "twin", .state = "QUFB"});
    write("Pads/b.ovpreset.json", {.name = "No id B", .presetId = ""});
    write("Pads/a.ovpreset.json", {.name = "No id A", .presetId = ""});

    const auto list = presets.list();
    ASSERT_EQ(names(list), (std::vector<juce::String>{"No id A", "Other", "Warm Pad"}));
    EXPECT_EQ(stateText(list[1]), "AAA"); // neither canonical: the smaller path, w
    EXPECT_EQ(stateText(list[2]), "AAA"); // the canonical file
}

TEST_F(UserPresetsTest, NaturalOrderIgnoringCase)
{
    write("My sounds/1.ovpreset.json", {.name = "pad 10", .presetId = "1"});
    write("My sounds/2.ovpreset.json", {.name = "Pad 2", .presetId = "2"});
    write("My sounds/3.ovpreset.json", {.name = "bass", .presetId = "3"});
    write("My sounds/4.ovpreset.json", {.name = "Bass", .presetId = "4"});
    const auto list = presets.list();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name.toLowerCase(), "bass");
    EXPECT_EQ(list[1].name.toLowerCase(), "bass");
    EXPECT_EQ(list[2].name, "Pad 2");
    EXPECT_EQ(list[3].name, "pad 10");
    // Two names differing only in case are two presets; the first found answers for the name.
    EXPECT_EQ(presets.existingName(" BASS ").toLowerCase(), "bass");
}

TEST_F(UserPresetsTest, StopsAtFourThousandAcceptedDocumentsStillSortedAndUnique)
{
    for (int i = 0; i < 50; ++i)
        write("Junk/" + juce::String(i) + ".ovpreset.json", {.pluginId = "Other"});
    for (int i = 0; i < 4001; ++i)
        write("My sounds/" + juce::String(i) + ".ovpreset.json",
              {.name = "P " + juce::String(4000 - i), .presetId = juce::String(i)});
    const auto list = presets.list();
    ASSERT_EQ(list.size(), 4000u);
    std::set<juce::String> ids;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        ids.insert(list[i].presetId);
        if (i > 0)
        {
            EXPECT_LE(list[i - 1].name.compareNatural(list[i].name, false), 0);
        }
    }
    EXPECT_EQ(ids.size(), list.size());

    root.getChildFile("My sounds/4000.ovpreset.json").deleteFile();
    EXPECT_EQ(presets.list().size(), 4000u);
}

TEST_F(UserPresetsTest, SavesATrimmedNameIntoMySounds)
{
    EXPECT_EQ(presets.save("  Warm: Pad  ", block("state one")), "");
    const auto file = root.getChildFile("My sounds/Warm_ Pad.ovpreset.json");
    ASSERT_TRUE(file.existsAsFile());
    const auto list = presets.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Warm: Pad");
    EXPECT_EQ(list[0].category, "My sounds");
    EXPECT_EQ(stateText(list[0]), "state one");
    EXPECT_EQ(list[0].presetId.length(), 36);
    EXPECT_EQ(presets.existingName("warm_ pad"), "Warm: Pad");

    // The same name in other letters, or with another reserved character, replaces the state only.
    EXPECT_EQ(presets.save("WARM? PAD", block("state two")), "");
    const auto after = presets.list();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name, "Warm: Pad");
    EXPECT_EQ(after[0].presetId, list[0].presetId);
    EXPECT_EQ(stateText(after[0]), "state two");
    EXPECT_EQ(root.getChildFile("My sounds").getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"),
              1);
}

// Found while fuzzing the folder: JUCE reads a file name starting with '~' as a path in a home
// folder, so a preset named "~" was aimed outside the presets folder and its save failed with "Saving
// failed. Check that your Library folder is writable and try again."
TEST_F(UserPresetsTest, ANameStartingWithATildeStaysInTheFolder)
{
    for (const auto* name : {"~", "~root", "~/x"})
        EXPECT_EQ(presets.save(name, block("state")), "") << name;
    EXPECT_TRUE(root.getChildFile("My sounds/_.ovpreset.json").existsAsFile());
    EXPECT_TRUE(root.getChildFile("My sounds/_root.ovpreset.json").existsAsFile());
    EXPECT_TRUE(root.getChildFile("My sounds/__x.ovpreset.json").existsAsFile());
    EXPECT_EQ(names(presets.list()), (std::vector<juce::String>{"~", "~/x", "~root"}));
}

// Found while fuzzing the folder: the reader refused a document whose name or id held a digit, an
// "e" and ten digits more, as about one generated id in 1,400 does, so a sound just saved was not
// listed, and saving it again under its name wrote a second file.
TEST_F(UserPresetsTest, ASavedSoundIsListedWhateverDigitsItsNameAndIdHold)
{
    const juce::String id = "4699fc10-317e-43dd-ad80-3e2189994734";
    write("My sounds/Kick.ovpreset.json", {.name = "Kick", .presetId = id});
    EXPECT_EQ(presets.save("Take 1e1234567890", block("take")), "");
    EXPECT_EQ(presets.save("kick", block("kick")), "");
    const auto list = presets.list();
    ASSERT_EQ(names(list), (std::vector<juce::String>{"Kick", "Take 1e1234567890"}));
    EXPECT_EQ(list[0].presetId, id);
    EXPECT_EQ(stateText(list[0]), "kick");
    EXPECT_EQ(stateText(list[1]), "take");
    EXPECT_EQ(presets.existingName("take 1e1234567890"), "Take 1e1234567890");
    EXPECT_EQ(root.getChildFile("My sounds").getNumberOfChildFiles(juce::File::findFiles, "*"), 2);
}

TEST_F(UserPresetsTest, SavingKeepsTheMetadataOfAReplacedPreset)
{
    const auto elsewhere = root.getChildFile("Mine.ovpreset.json");
    root.createDirectory();
    elsewhere.replaceWithText(
        "{\"plugin_id\": \"OvkPomwickTumblet\", \"name\": \"Lead\", \"category\": \"My sounds\", "
        "\"author\": \"Ann\", \"sort_order\": 4, \"state_blob_b64\": \"QUJD\", \"metadata\": "
        "{\"preset_id\": \"keep\", \"tags\": [\"x\"]}}");
    EXPECT_EQ(presets.save("lead", block("new")), "");
    const auto text = elsewhere.loadFileAsString();
    EXPECT_TRUE(text.contains("\"author\": \"Ann\"")) << text;
    EXPECT_TRUE(text.contains("\"sort_order\": 4")) << text;
    EXPECT_TRUE(text.contains("\"preset_id\": \"keep\"")) << text;
    EXPECT_TRUE(text.contains("\"name\": \"Lead\"")) << text;
    EXPECT_FALSE(root.getChildFile("My sounds").exists());
}

TEST_F(UserPresetsTest, RefusesBadNamesAndStates)
{
    struct Case
    {
        juce::String name;
        juce::MemoryBlock state;
        const char* answer;
    };
    const juce::String four = juce::String::fromUTF8("\xF0\x9F\x8E\xB5");
    const std::vector<Case> cases{
        {"   ", block("s"), "Give the preset a name of 1 to 64 characters."},
        {juce::String::repeatedString("a", 65), block("s"), "Give the preset a name of 1 to 64 characters."},
        {juce::String::repeatedString(four, 50), block("s"),
         "That name is too long for a file. Use a shorter name."},
        {"Empty", juce::MemoryBlock(), tooLarge},
        {"Huge", juce::MemoryBlock(3145729, true), tooLarge},
    };
    for (const auto& c : cases)
        EXPECT_EQ(presets.save(c.name, c.state), c.answer) << c.name;
    EXPECT_FALSE(root.exists());
    EXPECT_EQ(presets.save(juce::String::repeatedString("a", 64), juce::MemoryBlock(3145728, true)), "");
}

TEST_F(UserPresetsTest, SomethingInTheWay)
{
    root.getChildFile("My sounds/Folder.ovpreset.json").createDirectory();
    write("My sounds/Pads.ovpreset.json", {.name = "Pads", .category = "Pads", .presetId = "p"});
    write("My sounds/Broken.ovpreset.json", {.state = "QR=="});
    ::symlink("nowhere", root.getChildFile("My sounds/Dangling.ovpreset.json").getFullPathName().toRawUTF8());
    for (const char* name : {"Folder", "Pads", "Broken", "Dangling"})
        EXPECT_EQ(presets.save(name, block("s")), inTheWay) << name;
    EXPECT_EQ(write("My sounds/Pads.ovpreset.json", {.name = "Pads", .category = "Pads", .presetId = "p"})
                  .loadFileAsString(),
              textOf({.name = "Pads", .category = "Pads", .presetId = "p"}));
}

TEST_F(UserPresetsTest, AFailedSaveLeavesTheFolderAsItWas)
{
    ASSERT_EQ(presets.save("Keep", block("old")), "");
    const auto folder = root.getChildFile("My sounds");
    const auto before = fileCount();
    if (!pomwick::test::setWritable(folder, false))
        GTEST_SKIP() << "this file system cannot make a folder read-only";
    EXPECT_EQ(presets.save("Keep", block("new")), savingFailed);
    EXPECT_EQ(presets.save("Other", block("new")), savingFailed);
    pomwick::test::setWritable(folder, true);
    EXPECT_EQ(fileCount(), before);
    ASSERT_EQ(presets.list().size(), 1u);
    EXPECT_EQ(stateText(presets.list()[0]), "old");
}

TEST_F(UserPresetsTest, ADocumentTheScanWouldSkipIsNeverWritten)
{
    // An existing preset whose description leaves no room for a 3 MiB state under the scan limit.
    const auto file = root.getChildFile("My sounds/Long.ovpreset.json");
    file.getParentDirectory().createDirectory();
    file.replaceWithText(
        "{\"plugin_id\": \"OvkPomwickTumblet\", \"name\": \"Long\", \"category\": \"My sounds\", "
        "\"description\": \"" +
        juce::String::repeatedString("x", 1200000) +
        "\", \"state_blob_b64\": \"QUJD\", \"metadata\": {\"preset_id\": \"l\"}}");
    const auto before = file.loadFileAsString();
    EXPECT_EQ(presets.save("Long", juce::MemoryBlock(3145728, true)), tooLarge);
    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_EQ(presets.save("Long", block("small")), "");
}

TEST_F(UserPresetsTest, ListsLargeDocumentsWithoutTheirStateAndReadsItWhenAsked)
{
    // A state of about the size a saved recording takes, and documents shaped in several ways around
    // it: the identity must come out as a whole decode gives it, and the state only from readState.
    // (Written through a stream: a memory block reallocates on every append.)
    juce::MemoryOutputStream bytes;
    for (int i = 0; i < 240000; ++i)
        bytes.writeByte(juce::String(i % 251).toRawUTF8()[0]);
    const juce::MemoryBlock big = bytes.getMemoryBlock();
    const auto b64 = juce::Base64::toBase64(big.getData(), big.getSize());
    ASSERT_GT(b64.length(), 300000);
    const juce::String head = "{\"plugin_id\": \"OvkPomwickTumblet\", \"category\": \"Pads\", ";
    const struct
    {
        const char* file;
        juce::String text;
        const char* name;
        const char* id;
    } cases[] = {
        {"plain",
         head + "\"name\": \"Plain\", \"state_blob_b64\": \"" + b64 +
             "\", \"metadata\": {\"preset_id\": \"p1\"}}",
         "Plain", "p1"},
        // The key's text inside another text, and the id after the state.
        {"decoy",
         head +
             "\"name\": \"Decoy\", \"description\": \"\\\"state_blob_b64\\\": \\\"x\", "
             "\"state_blob_b64\": \"" +
             b64 + "\", \"metadata\": {\"preset_id\": \"p2\"}}",
         "Decoy", "p2"},
        // A head longer than the part read first: read whole.
        {"long head",
         head + "\"description\": \"" + juce::String::repeatedString("d", 70000) +
             "\", \"name\": \"Long head\", \"state_blob_b64\": \"" + b64 +
             "\", \"metadata\": {\"preset_id\": \"p3\"}}",
         "Long head", "p3"},
        // A tail longer than the part read last: the name after the state still counts.
        {"long tail",
         head + "\"state_blob_b64\": \"" + b64 + "\", \"description\": \"" +
             juce::String::repeatedString("t", 20000) +
             "\", \"name\": \"Long tail\", \"metadata\": {\"preset_id\": \"p4\"}}",
         "Long tail", "p4"},
    };
    ASSERT_TRUE(root.createDirectory());
    for (const auto& c : cases)
        ASSERT_TRUE(root.getChildFile(juce::String(c.file) + ".ovpreset.json").replaceWithText(c.text))
            << c.file;
    root.getChildFile("foreign.ovpreset.json")
        .replaceWithText("{\"plugin_id\": \"Other\", \"name\": \"F\", \"state_blob_b64\": \"" + b64 + "\"}");

    const auto list = presets.list();
    ASSERT_EQ(list.size(), std::size(cases));
    for (const auto& c : cases)
    {
        const auto at =
            std::find_if(list.begin(), list.end(), [&](const SoundPreset& p) { return p.name == c.name; });
        ASSERT_NE(at, list.end()) << c.file;
        EXPECT_EQ(at->presetId, c.id) << c.file;
        EXPECT_EQ(at->category, "Pads") << c.file;
        EXPECT_EQ(at->state.getSize(), 0u) << c.file;
        const auto state = UserPresets::readState(*at);
        ASSERT_TRUE(state.has_value()) << c.file;
        EXPECT_TRUE(*state == big) << c.file;
    }

    // Loading checks what listing took on trust: a damaged state, or another preset saved in the
    // file since it was listed, is that load's failure.
    const auto plain =
        *std::find_if(list.begin(), list.end(), [](const SoundPreset& p) { return p.name == "Plain"; });
    const auto text = cases[0].text;
    plain.file.replaceWithText(text.replaceFirstOccurrenceOf(b64.substring(1000, 1004), "AA\nA"));
    EXPECT_FALSE(UserPresets::readState(plain).has_value());
    plain.file.replaceWithText(text.replace("p1", "other id"));
    EXPECT_FALSE(UserPresets::readState(plain).has_value());
    plain.file.deleteFile();
    EXPECT_FALSE(UserPresets::readState(plain).has_value());
}

TEST_F(UserPresetsTest, LargeDocumentsAreListedByWhatIsReadAndLoadedOnlyWhole)
{
    // Each of these is read around its state: listed when its head and tail show a document of this
    // instrument, the seen parts of the state included; its state then reads only when the whole
    // document decodes. A fault in the unseen middle of the state is that load's failure.
    const auto b64 = juce::String::repeatedString("QUJD", 50000);
    const juce::String head =
        "{\"plugin_id\": \"OvkPomwickTumblet\", \"name\": \"N\", \"state_blob_b64\": \"";
    const juce::String tail = "\", \"metadata\": {\"preset_id\": \"x\"}}";
    const struct
    {
        const char* what;
        juce::String text;
        bool listed;
    } cases[] = {
        {"whole", head + b64 + tail, true},
        {"state not a multiple of four", head + b64 + "QU" + tail, false},
        {"an escaped quote in the seen state", head + b64.replaceSection(1000, 2, "\\\"") + tail, false},
        {"a stray character in the unseen state", head + b64.replaceSection(100000, 1, "!") + tail, true},
        {"no closing brace", head + b64 + tail.dropLastCharacters(1), false},
        {"text after the object (the JSON reader ignores it)", head + b64 + tail + "x", true},
        {"the state unterminated", head + b64, false},
        {"a backslash ending the name",
         "{\"plugin_id\": \"OvkPomwickTumblet\", \"name\": \"N\\\\\", \"state_blob_b64\": \"" + b64 + tail,
         true},
        {"another plug-in", head.replace("OvkPomwickTumblet", "Other") + b64 + tail, false},
    };
    ASSERT_TRUE(root.createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto file = root.getChildFile("big.ovpreset.json");
        ASSERT_TRUE(file.replaceWithText(c.text));
        ovk::preset::PresetEncodedDocument whole;
        const auto bytes = c.text.toStdString();
        whole.bytes.assign(reinterpret_cast<const std::byte*>(bytes.data()),
                           reinterpret_cast<const std::byte*>(bytes.data()) + bytes.size());
        const bool decodes = ovk::adapters::JucePresetJsonCodec{}.decode(whole).succeeded();
        const auto list = presets.list();
        EXPECT_EQ(list.size(), c.listed ? 1u : 0u);
        if (!list.empty())
        {
            EXPECT_EQ(list[0].presetId, "x");
            EXPECT_EQ(UserPresets::readState(list[0]).has_value(), decodes);
        }
    }
}
