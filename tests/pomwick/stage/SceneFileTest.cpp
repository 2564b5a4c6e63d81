/*
 * Round-trips scenes through PaperStageView::serialize and PaperStageView::parse, and feeds parse
 * texts that sit just inside or just outside the format. Broken texts mostly come from one path:
 * the default scene is serialized, read into a juce::var tree, changed by a small lambda and
 * written out again, so a case differs from a good scene in one respect. Because parse fills the
 * caller's Settings, Input and message by reference, the tests load these with telltale values
 * first and then check what was overwritten. The last test reuses the same helpers to write seed
 * files, and skips itself unless an environment variable names a folder.
 */
#include "pomwick/stage/PaperStageView.h"

#include <gtest/gtest.h>

#include <functional>

namespace pomwick::stage
{
namespace
{
// Each refused text in the table must produce exactly this sentence, whatever was wrong with it,
// so a change of wording in the reader has to be made here too.
const juce::String failure = "Could not load this scene. Choose a version-1 Pomwick Tumblet scene JSON; the "
                             "current scene is unchanged.";

// Starts from the default scene and moves the stored values away from it, so that a member lost in
// writing or reading shows up as a difference. Values that depend on the index also expose nodes
// that were mixed up: node 2 gets scale 1.0 and yaw -12, node 3 gets scale 1.1 and yaw -11. The
// results must stay inside the ranges parse accepts, or the round trip would be refused as a
// whole.
Settings posedSettings()
{
    Settings settings = PaperStageView::defaults();
    settings.light = 0.3f;
    settings.parallax = 1.7f;
    settings.camera = 2100.0f;
    for (std::size_t i = 0; i < nodeCount; ++i)
    {
        Part& part = settings.parts[i];
        const auto f = static_cast<float>(i);
        part.x += 1.5f * f;
        part.y -= 2.25f;
        part.z += f;
        part.scale = 0.8f + 0.1f * f;
        part.rotation = -30.0f + 3.0f * f;
        part.opacity = 0.27f;
        part.motion = 1.9f;
        part.shadow = 0.5f;
        part.yaw = -14.0f + f;
        part.pitch = 3.0f;
        part.edge = 2.5f;
        // Hides nodes 0, 3, 6 and 9 and shows the rest, so both states of the flag pass through
        // the text.
        part.visible = i % 3 != 0;
        // Not in the format: these come back from the default scene.
        part.width = 11.0f;
        part.height = 12.0f;
        part.parent = 1;
    }
    return settings;
}

// Several values sit on the edge of what parse accepts: time 86400 passes where 86400.5 is
// refused, focus 9 passes where 10 is refused, and object -1 is a legal value. Raising one of them
// further would make the round trip fail for its range rather than for a lost value.
Input posedInput()
{
    Input input;
    input.time = 86400.0f;
    input.energy = 0.5f;
    input.lookX = -1.0f;
    input.lookY = 0.25f;
    input.press = 1.0f;
    input.attack = 0.75f;
    input.recoil = -0.5f;
    input.attention = 0.1f;
    input.focus = 9;
    input.object = -1;
    input.reduced = true;
    input.solo = 4;
    input.surface = 0;
    input.board = {-300.0f, 200.0f, 1.5f, -15.0f, 40.0f, 0.6f, 0.0f};
    // Not in the format: these return to their defaults.
    input.faceLeft = true;
    // These four differ from the defaults the round trip expects (false, 440, 704 and false), so
    // parse has to supply the defaults itself for the comparison to hold.
    input.instrumentScene = true;
    input.frontY = 1.0f;
    input.cliffBottom = 2.0f;
    input.verticalCliff = true;
    return input;
}

TEST(SceneFile, RoundTripsEveryStoredValue)
{
    const Settings settings = posedSettings();
    const Input input = posedInput();
    const juce::String text = PaperStageView::serialize(settings, input);

    Settings readSettings;
    Input readInput;
    // Begins non-empty so that the check below proves parse clears the message on success.
    juce::String message = "stale";
    ASSERT_TRUE(PaperStageView::parse(text, readSettings, readInput, message));
    EXPECT_TRUE(message.isEmpty());

    // The expectation is the posed scene with just the unstored members put back: width, height
    // and parent from the default scene here, and five Input members further down. A new member
    // that is not written to the text has to be added to one of these lists, or the whole-struct
    // comparisons fail.
    Settings expectedSettings = settings;
    for (std::size_t i = 0; i < nodeCount; ++i)
    {
        expectedSettings.parts[i].width = PaperStageView::defaults().parts[i].width;
        expectedSettings.parts[i].height = PaperStageView::defaults().parts[i].height;
        expectedSettings.parts[i].parent = PaperStageView::defaults().parts[i].parent;
    }
    Input expectedInput = input;
    expectedInput.faceLeft = false;
    expectedInput.instrumentScene = false;
    expectedInput.frontY = 440.0f;
    expectedInput.cliffBottom = 704.0f;
    expectedInput.verticalCliff = false;
    EXPECT_EQ(readSettings, expectedSettings);
    EXPECT_EQ(readInput, expectedInput);

    // Floats are written with the digits of their single-precision value.
    EXPECT_TRUE(text.contains("0.270000010728836")) << text;
}

// Builds a new tree on every call. Copies of a juce::var share the object they hold, so reusing
// one tree would carry the edit of one case into the next.
juce::var parsedDefault()
{
    return juce::JSON::parse(PaperStageView::serialize(PaperStageView::defaults(), Input{}));
}

// Returns a reference into the array held by root, so an edit through it changes the tree itself.
// It is valid only while root keeps that array, and index must name an existing node.
juce::var& node(juce::var& root, int index)
{
    return root["nodes"].getArray()->getReference(index);
}

juce::String edited(const std::function<void(juce::var&)>& edit)
{
    juce::var root = parsedDefault();
    edit(root);
    return juce::JSON::toString(root);
}

// Pads the default scene with trailing spaces, which JSON ignores, so that size alone decides the
// outcome. The target must be at least the length of the default text, since the padding count is
// the difference between the two.
juce::String sizedText(int bytes)
{
    juce::String text = PaperStageView::serialize(PaperStageView::defaults(), Input{});
    return text + juce::String::repeatedString(" ", bytes - static_cast<int>(text.getNumBytesAsUTF8()));
}

TEST(SceneFile, RefusesWhatBreaksTheFormatAndChangesNothing)
{
    // Number types matter as well as values: version 1.0 and object 2.0 are refused although they
    // equal whole numbers, while camera takes the integer 900. The run of 60,000 brackets stays
    // below the 65,536-byte limit, so its size is not what refuses it. Many cases come in pairs
    // around a limit, such as focus 9 and 10 or object 8 and 9; keep both sides when a range
    // changes.
    const struct
    {
        const char* name;
        juce::String text;
        bool accepted;
    } cases[] = {
        {"plain default", PaperStageView::serialize(PaperStageView::defaults(), Input{}), true},
        {"not JSON", "{\"version\": 1,", false},
        {"an array", "[1, 2]", false},
        {"version 1.0", edited([](juce::var& r) { r.getDynamicObject()->setProperty("version", 1.0); }),
         false},
        {"version 2", edited([](juce::var& r) { r.getDynamicObject()->setProperty("version", 2); }), false},
        {"no version", edited([](juce::var& r) { r.getDynamicObject()->removeProperty("version"); }), false},
        {"nine nodes", edited([](juce::var& r) { r["nodes"].getArray()->remove(9); }), false},
        {"eleven nodes", edited([](juce::var& r) { r["nodes"].getArray()->add(r["nodes"][0]); }), false},
        {"floor first", edited([](juce::var& r) { r["nodes"].getArray()->swap(0, 1); }), false},
        {"camera 899.99", edited([](juce::var& r) { r.getDynamicObject()->setProperty("camera", 899.99); }),
         false},
        {"camera 900", edited([](juce::var& r) { r.getDynamicObject()->setProperty("camera", 900); }), true},
        {"camera missing", edited([](juce::var& r) { r.getDynamicObject()->removeProperty("camera"); }),
         false},
        {"light as text", edited([](juce::var& r) { r.getDynamicObject()->setProperty("light", "0.5"); }),
         false},
        {"object -1", edited([](juce::var& r) { r.getDynamicObject()->setProperty("object", -1); }), true},
        {"object 8", edited([](juce::var& r) { r.getDynamicObject()->setProperty("object", 8); }), true},
        {"object 9", edited([](juce::var& r) { r.getDynamicObject()->setProperty("object", 9); }), false},
        {"object 2.0", edited([](juce::var& r) { r.getDynamicObject()->setProperty("object", 2.0); }), false},
        {"focus 9", edited([](juce::var& r) { r.getDynamicObject()->setProperty("focus", 9); }), true},
        {"focus 10", edited([](juce::var& r) { r.getDynamicObject()->setProperty("focus", 10); }), false},
        {"solo -2", edited([](juce::var& r) { r.getDynamicObject()->setProperty("solo", -2); }), false},
        {"surface 3", edited([](juce::var& r) { r.getDynamicObject()->setProperty("surface", 3); }), false},
        {"reduced 1", edited([](juce::var& r) { r.getDynamicObject()->setProperty("reduced", 1); }), false},
        {"time over a day", edited([](juce::var& r) { r.getDynamicObject()->setProperty("time", 86400.5); }),
         false},
        {"empty board",
         edited([](juce::var& r) { r.getDynamicObject()->setProperty("board", new juce::DynamicObject()); }),
         false},
        {"board lift 41",
         edited([](juce::var& r) { r["board"].getDynamicObject()->setProperty("lift", 41); }), false},
        {"no board", edited([](juce::var& r) { r.getDynamicObject()->removeProperty("board"); }), true},
        {"node without visible",
         edited([](juce::var& r) { node(r, 3).getDynamicObject()->removeProperty("visible"); }), false},
        {"node visible 1",
         edited([](juce::var& r) { node(r, 3).getDynamicObject()->setProperty("visible", 1); }), false},
        {"node without x", edited([](juce::var& r) { node(r, 2).getDynamicObject()->removeProperty("x"); }),
         false},
        {"node scale 2.6",
         edited([](juce::var& r) { node(r, 2).getDynamicObject()->setProperty("scale", 2.6); }), false},
        {"node yaw 15.5",
         edited([](juce::var& r) { node(r, 2).getDynamicObject()->setProperty("yaw", 15.5); }), false},
        {"node without yaw",
         edited([](juce::var& r) { node(r, 2).getDynamicObject()->removeProperty("yaw"); }), true},
        {"node id as number",
         edited([](juce::var& r) { node(r, 0).getDynamicObject()->setProperty("id", 0); }), false},
        {"node not an object", edited([](juce::var& r) { r["nodes"].getArray()->set(5, 5); }), false},
        {"unknown members", edited([](juce::var& r) { r.getDynamicObject()->setProperty("colour", "red"); }),
         true},
        {"65,536 bytes", sizedText(65536), true},
        {"65,537 bytes", sizedText(65537), false},
        {"deep nesting", juce::String::repeatedString("[", 60000), false},
        {"deep nesting in a member",
         edited([](juce::var& r) { r.getDynamicObject()->setProperty("note", "x"); })
             .replace("\"x\"",
                      juce::String::repeatedString("[", 200) + juce::String::repeatedString("]", 200)),
         false},
        {"light -0.0",
         PaperStageView::serialize(PaperStageView::defaults(), Input{})
             .replace("\"light\": 0.75", "\"light\": -0.0"),
         true},
    };

    // Four members are set away from their defaults. After a refusal they must all still be there,
    // which reveals a partly written result; after an acceptance the yaw and faceLeft must be
    // gone, which reveals a value left over from the caller.
    Settings untouched = PaperStageView::defaults();
    untouched.parts[Node::head].yaw = 7.0f;
    untouched.light = 0.5f;
    Input untouchedInput;
    untouchedInput.faceLeft = true;
    untouchedInput.object = 5;

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Copied anew for each case, so an accepted text cannot alter the starting point of the
        // next one.
        Settings settings = untouched;
        Input input = untouchedInput;
        juce::String message = "stale";
        EXPECT_EQ(PaperStageView::parse(c.text, settings, input, message), c.accepted);
        if (c.accepted)
        {
            EXPECT_TRUE(message.isEmpty());
            EXPECT_EQ(settings.parts[Node::head].yaw, 0.0f); // a node without yaw gets 0
            EXPECT_FALSE(input.faceLeft);
        }
        else
        {
            EXPECT_EQ(message, failure);
            EXPECT_EQ(settings, untouched);
            EXPECT_EQ(input, untouchedInput);
        }
    }
}

// Leaves out board and energy, and expects parse to succeed with BoardPlacement{} and 0 in their
// place. The explicit 0.9 pins the default board scale, which the comparison with BoardPlacement{}
// alone would not notice if it changed.
TEST(SceneFile, ReadsTheOptionalMembersItFinds)
{
    Settings settings;
    Input input;
    juce::String message;
    ASSERT_TRUE(PaperStageView::parse(edited(
                                          [](juce::var& r)
                                          {
                                              auto* root = r.getDynamicObject();
                                              root->removeProperty("board");
                                              root->removeProperty("energy");
                                              root->setProperty("light", -0.0);
                                              root->setProperty("object", 8);
                                          }),
                                      settings, input, message));
    // Negative zero compares equal to zero, so this holds for either sign of the value read.
    EXPECT_EQ(settings.light, 0.0f);
    EXPECT_EQ(input.object, 8);
    EXPECT_EQ(input.energy, 0.0f);
    EXPECT_EQ(input.board, BoardPlacement{});
    EXPECT_EQ(input.board.scale, 0.9f);
}
} // namespace
} // namespace pomwick::stage

namespace pomwick::stage
{
namespace
{
// Writes the scene reader's fuzz seeds when asked (POMWICK_WRITE_FUZZ_SEEDS=<folder>); the seeds
// are committed under fuzz/corpus/scene_file.
TEST(SceneFile, WritesTheFuzzSeeds)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable("POMWICK_WRITE_FUZZ_SEEDS", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set POMWICK_WRITE_FUZZ_SEEDS to write the seeds";
    // juce::File expects an absolute path here. Seeds already in the folder are overwritten by the
    // calls below.
    const juce::File out(folder);
    out.createDirectory();
    out.getChildFile("default.json")
        .replaceWithText(PaperStageView::serialize(PaperStageView::defaults(), Input{}));
    out.getChildFile("posed.json").replaceWithText(PaperStageView::serialize(posedSettings(), posedInput()));
    out.getChildFile("no-board.json")
        .replaceWithText(edited([](juce::var& r) { r.getDynamicObject()->removeProperty("board"); }));
    // The same default scene on a single line, giving the fuzzer a text with different whitespace
    // from default.json.
    out.getChildFile("compact.json").replaceWithText(juce::JSON::toString(parsedDefault(), true));
    out.getChildFile("nine-nodes.json")
        .replaceWithText(edited([](juce::var& r) { r["nodes"].getArray()->remove(9); }));
    // Forty opening brackets that are never closed: a short, malformed start for exploring nested
    // input.
    out.getChildFile("nested.json").replaceWithText(juce::String::repeatedString("[", 40));
}
} // namespace
} // namespace pomwick::stage
