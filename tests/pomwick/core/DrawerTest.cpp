/*
 * Checks how the sound moves from one drawer item to another. An item is either selected directly
 * by index, or first staged, by index or by rummaging, and then revealed with the token that
 * staging handed out. A token stays good only until something overtakes it, such as another
 * staging, a cancel, an undo or a loaded preset, and a stale one must leave sound and undo history
 * alone. Tests therefore record the patch, parameters, choice counter or undo depth first and
 * compare afterwards. The last test takes the same path through the processor, up to the patch the
 * audio thread has adopted.
 */
#include "ControlStateFixture.h"
#include "ProcessorFixture.h"

#include "pomwick/model/ParameterTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <set>
#include <vector>

using pomwick::ColdControlState;
using pomwick::control::Result;

namespace
{
// Compared whole against the message of each stale reveal, so the wording is part of what the
// tests hold fixed.
const juce::String cancelled = "Drawer choice cancelled by a newer sound choice.";

// The sample window a drawer choice resets, by parameter ID.
constexpr std::array<const char*, 10> sampleWindow{
    "sampleRegion", "sampleRoot",    "sampleFine", "sampleStart",    "sampleEnd",
    "sampleFadeIn", "sampleFadeOut", "sampleGain", "sampleTracking", "samplePlayback"};

// Searches the parameter table by ID. An ID that is not in the table gives NaN, which equals
// nothing, so a misspelt name fails the comparison instead of passing unnoticed.
float defaultOf(const char* id)
{
    for (const auto& row : pomwick::sound::parameters)
        if (std::string_view(row.id) == id)
            return row.defaultValue;
    return std::numeric_limits<float>::quiet_NaN();
}

// Nine items, each with its own root note (40 + k); item 4 plays at a fixed pitch.
std::vector<ColdControlState::DrawerItem> tunedDrawer()
{
    auto items = nineDrawerItems();
    // Distinct roots show which item's note was applied: after choosing item 2 the root must be
    // 42, after item 4 it must be 44.
    for (int k = 0; k < 9; ++k)
        items[static_cast<std::size_t>(k)].rootNote = 40 + k;
    items[4].fixedPitch = true;
    return items;
}

// A sample window away from its defaults, set as the user would.
void moveSampleWindow(ControlStateFixture& f)
{
    // Only four of the ten window parameters are moved. That is enough to show whether a later
    // choice reset the window, or whether a refused one left it alone.
    f.click("sampleStart", 10.0f);
    f.click("sampleGain", -6.0f);
    f.click("sampleRegion", 1.0f);
    f.click("samplePlayback", 1.0f);
}

std::string currentName(ControlStateFixture& f)
{
    return f.s().patch().source->name;
}
} // namespace

TEST(Drawer, RummagingVisitsEveryOtherItemOnceBeforeAnyRepeats)
{
    ControlStateFixture f;
    ASSERT_EQ(f.s().patch().drawerIndex, 0);

    // The shuffled order itself: items 1..8, each once, while item 0 is the sound.
    std::multiset<int> drawn;
    // Drawing an index does not change the sound, so item 0 stays current throughout. A multiset
    // keeps duplicates: an item drawn twice would show up as a second entry, where a set would
    // hide it.
    for (int i = 0; i < 8; ++i)
        drawn.insert(f.s().nextRummageIndex());
    EXPECT_EQ(drawn, (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The order is shuffled, so the ninth draw can only be checked by its range, 1 to 8. A 0 would
    // be the current item and -1 would mean that nothing is left to draw.
    const int ninth = f.s().nextRummageIndex();
    EXPECT_GE(ninth, 1) << "a fresh bag, still without the current item";
    EXPECT_LE(ninth, 8);

    // Rummaging and revealing: every other object comes up once, then the first one can return.
    ControlStateFixture g;
    std::multiset<int> revealed;
    // Unlike the loop above, each turn changes the current item. Item 0 stops being current after
    // the first reveal, yet it must not come up until the other eight have been visited.
    for (int i = 0; i < 8; ++i)
    {
        const auto token = g.s().stageRummage();
        ASSERT_TRUE(token.has_value());
        ASSERT_TRUE(g.s().revealDrawerChoice(*token).succeeded());
        revealed.insert(g.s().patch().drawerIndex);
    }
    EXPECT_EQ(revealed, (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const int last = g.s().patch().drawerIndex;
    const auto token = g.s().stageRummage();
    ASSERT_TRUE(token.has_value());
    ASSERT_TRUE(g.s().revealDrawerChoice(*token).succeeded());
    EXPECT_NE(g.s().patch().drawerIndex, last);
}

TEST(Drawer, NothingToRummageWhenEveryItemIsTheCurrentSound)
{
    // One source object is shared by all items of a case. The three-item drawer differs in root
    // notes and indices only, so the expected -1 shows that items count as the current sound by
    // their source and not by their index.
    const auto shared = testSource("Only", 64, 0);
    struct Case
    {
        const char* name;
        std::vector<ColdControlState::DrawerItem> drawer;
    };
    for (const Case& c : {Case{"one item", {{shared, 48, 0, false}}},
                          Case{"three items of one sound",
                               {{shared, 48, 0, false}, {shared, 50, 1, false}, {shared, 52, 2, false}}}})
    {
        SCOPED_TRACE(c.name);
        ControlStateFixture f(c.drawer);
        const auto generation = f.s().soundChoice();
        EXPECT_EQ(f.s().nextRummageIndex(), -1);
        EXPECT_FALSE(f.s().stageRummage().has_value());
        // A rummage that finds nothing must not advance the counter, because that would make an
        // earlier token stale for no reason.
        EXPECT_EQ(f.s().soundChoice(), generation);
    }
}

TEST(Drawer, StagingTakesATokenAndChangesNothingElse)
{
    ControlStateFixture f;
    const auto before = f.s().observe();
    const int depth = f.undoDepth();
    struct Case
    {
        int index;
        bool staged;
    };
    // Index 0 is the item already playing; 9 and -1 lie outside the nine items. The last two cases
    // run on the same fixture, so 8 is staged while 3 is still waiting and must simply take its
    // place.
    for (const Case c : {Case{0, false}, Case{9, false}, Case{-1, false}, Case{3, true}, Case{8, true}})
    {
        SCOPED_TRACE(c.index);
        const auto generation = f.s().soundChoice();
        const auto token = f.s().stageDrawerSource(c.index);
        ASSERT_EQ(token.has_value(), c.staged);
        if (c.staged)
        {
            // The token is one past the counter read just before: with the counter at 5, staging
            // returns 6. A refused index must leave the counter at 5.
            EXPECT_EQ(*token, generation + 1);
            EXPECT_TRUE(f.s().drawerChoiceCurrent(*token));
        }
        else
            EXPECT_EQ(f.s().soundChoice(), generation);
        const auto now = f.s().observe();
        EXPECT_EQ(now.snapshot.patch.source, before.snapshot.patch.source);
        EXPECT_EQ(now.snapshot.sound, before.snapshot.sound);
        EXPECT_EQ(now.status, before.status);
    }
    EXPECT_EQ(f.undoDepth(), depth);
}

TEST(Drawer, AStaleChoiceIsRefusedAndLeavesTheSoundAlone)
{
    struct Case
    {
        const char* name;
        // Stages a choice, overtakes it and returns the token to reveal.
        std::function<std::uint64_t(ControlStateFixture&)> overtake;
        std::string soundAfter;
    };
    const Case cases[] = {
        {"a saved sound was loaded since",
         [](ControlStateFixture& f)
         {
             // Moves away from Object 0 first. The preset brings Object 0 back, so the expected
             // name shows that the load took effect and that the stale reveal did not replace it
             // with Object 3.
             f.s().selectDrawerSource(6);
             const auto token = *f.s().stageDrawerSource(3);
             f.s().loadFactoryPreset(0);
             return token;
         },
         "Object 0"},
        {"the choice was cancelled",
         [](ControlStateFixture& f)
         {
             const auto token = *f.s().stageDrawerSource(3);
             f.s().cancelDrawerChoice(token);
             return token;
         },
         "Object 0"},
        {"a newer choice was staged",
         [](ControlStateFixture& f)
         {
             const auto token = *f.s().stageDrawerSource(3);
             f.s().stageDrawerSource(5);
             return token;
         },
         "Object 0"},
        {"an undo came between",
         [](ControlStateFixture& f)
         {
             // Gives the undo a step to take back. Only the texture changes, so the source remains
             // Object 0 throughout.
             f.click("texture", 100.0f);
             const auto token = *f.s().stageDrawerSource(3);
             f.s().undo();
             return token;
         },
         "Object 0"},
        {"it was revealed already",
         [](ControlStateFixture& f)
         {
             // The first reveal succeeds and uses up the token. The second must be refused while
             // Object 3 stays, which is why this case expects a different name from the others.
             const auto token = *f.s().stageDrawerSource(3);
             f.s().revealDrawerChoice(token);
             return token;
         },
         "Object 3"},
        {"a token that was never staged", [](ControlStateFixture& f) { return f.s().soundChoice(); },
         "Object 0"},
    };
    // The last case passes the counter's present value although nothing was staged. A matching
    // number alone must not be enough; a choice has to be waiting as well.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControlStateFixture f;
        const auto token = c.overtake(f);
        EXPECT_FALSE(f.s().drawerChoiceCurrent(token));
        // Read after the overtaking step, because loading, undoing or revealing may change the
        // depth on its own. Only the refused reveal is measured here.
        const auto depth = f.undoDepth();
        const auto result = f.s().revealDrawerChoice(token);
        EXPECT_EQ(result.code, Result::superseded);
        EXPECT_EQ(result.message, cancelled);
        EXPECT_EQ(currentName(f), c.soundAfter);
        EXPECT_EQ(f.undoDepth(), depth);
    }

    // A cancel with a stale token leaves the newer choice staged.
    ControlStateFixture f;
    const auto older = *f.s().stageDrawerSource(3);
    const auto newer = *f.s().stageDrawerSource(5);
    f.s().cancelDrawerChoice(older);
    EXPECT_TRUE(f.s().drawerChoiceCurrent(newer));
    EXPECT_TRUE(f.s().revealDrawerChoice(newer).succeeded());
    EXPECT_EQ(currentName(f), "Object 5");
}

TEST(Drawer, ARevealedChoiceIsTheItemWithItsRootNoteAndAFreshSampleWindowInOneUndoStep)
{
    ControlStateFixture f(tunedDrawer());
    f.click("texture", 100.0f);
    moveSampleWindow(f);
    const auto sketchBefore = f.s().patch().sketch;
    const auto before = f.s().observe();
    const int depth = f.undoDepth();

    const auto token = f.s().stageDrawerSource(4);
    ASSERT_TRUE(token.has_value());
    const auto result = f.s().revealDrawerChoice(*token);
    ASSERT_EQ(result.code, Result::success);
    EXPECT_EQ(result.generation, f.s().soundChoice());
    // Revealing advances the counter beyond the token, so the token is spent and a second reveal
    // with it is refused.
    EXPECT_GT(result.generation, *token);
    EXPECT_EQ(f.s().observe().status, "");

    const auto patch = f.s().patch();
    EXPECT_EQ(patch.source->name, "Object 4");
    EXPECT_EQ(patch.rootNote, 44);
    EXPECT_EQ(patch.drawerIndex, 4);
    EXPECT_TRUE(patch.fixedPitch);
    EXPECT_EQ(patch.sketch.count, sketchBefore.count);
    // Compares just the points in use. Entries past the count are no part of the drawing and may
    // differ.
    EXPECT_TRUE(std::equal(patch.sketch.points.begin(), patch.sketch.points.begin() + patch.sketch.count,
                           sketchBefore.points.begin()));
    // Nine of the ten parameters return to their table defaults. The root is the exception: it
    // follows the chosen item, 40 + 4 = 44, and so agrees with the patch's own root note.
    for (const char* id : sampleWindow)
        EXPECT_FLOAT_EQ(f.s().parameter(id), std::string_view(id) == "sampleRoot" ? 44.0f : defaultOf(id))
            << id;
    EXPECT_FLOAT_EQ(f.s().parameter("texture"), 100.0f) << "the rest of the sound stays";
    const auto pending = f.publication.pending.load();
    // Has to come before the slot lookup: the low byte of the pending word is used as a slot
    // index, and that means nothing when no patch is pending.
    ASSERT_NE(pending, pomwick::PatchPublication::none);
    EXPECT_EQ(f.publication.slots[pending & 0xFF].patch.source, patch.source)
        << "offered to the audio thread";

    // The new source and all the window writes must share one step. If they were recorded
    // separately, the single undo below would bring back only part of the earlier sound.
    EXPECT_EQ(f.undoDepth(), depth + 1);
    f.s().undo();
    const auto undone = f.s().observe();
    EXPECT_EQ(undone.snapshot.patch.source, before.snapshot.patch.source);
    EXPECT_EQ(undone.snapshot.patch.rootNote, before.snapshot.patch.rootNote);
    EXPECT_EQ(undone.snapshot.sound, before.snapshot.sound);
    f.s().redo();
    EXPECT_EQ(currentName(f), "Object 4");
    // Redo must bring back the reset window along with the source: 0, not the 10 set before the
    // choice.
    EXPECT_FLOAT_EQ(f.s().parameter("sampleStart"), 0.0f);
}

TEST(Drawer, SelectingRefusesIndicesOutsideTheDrawer)
{
    ControlStateFixture f;
    moveSampleWindow(f);
    const auto before = f.s().observe();
    const auto generation = f.s().soundChoice();
    // 9 is the first index past the nine items. Because the window was moved beforehand, a refusal
    // that came only after resetting it would show up in the sound comparison.
    for (const int index : {9, -1, 1000})
    {
        SCOPED_TRACE(index);
        const auto result = f.s().selectDrawerSource(index);
        EXPECT_EQ(result.code, Result::refused);
        EXPECT_EQ(result.message, "Sound unavailable. Choose another drawer item.");
        EXPECT_EQ(f.s().observe().snapshot.sound, before.snapshot.sound);
        EXPECT_EQ(currentName(f), "Object 0");
        EXPECT_EQ(f.s().soundChoice(), generation);
    }
    // The current item itself is not refused: it starts again with a fresh sample window.
    EXPECT_TRUE(f.s().selectDrawerSource(0).succeeded());
    // The start was at 10, so 0 shows that choosing the current item really resets the window.
    EXPECT_FLOAT_EQ(f.s().parameter("sampleStart"), 0.0f);
}

TEST(Drawer, ANewerSoundChoiceDuringTheSelectionUndoesItsWrites)
{
    ControlStateFixture f(tunedDrawer());
    moveSampleWindow(f);
    const auto before = f.s().observe();
    const int depth = f.undoDepth();
    HostListener listener(f.host);
    // A host listener that stages another item while the selection writes its sample window.
    listener.onChange["sampleFine"] = [&f] { f.s().stageDrawerSource(7); };

    // The listener stages item 7 while this call is still writing, which overtakes the selection
    // halfway. It must notice, put back what it wrote, keep Object 0 as the source and record no
    // undo step.
    const auto result = f.s().selectDrawerSource(2);
    EXPECT_EQ(result.code, Result::superseded);
    EXPECT_EQ(result.message, "A newer sound choice interrupted source recall. Choose the sound again.");
    EXPECT_EQ(currentName(f), "Object 0");
    EXPECT_EQ(f.s().observe().snapshot.sound, before.snapshot.sound) << "the values written are put back";
    EXPECT_EQ(f.undoDepth(), depth);
}

TEST(Drawer, ItemsRememberTheRootNoteLastUsedWithThem)
{
    ControlStateFixture f(tunedDrawer());
    ASSERT_TRUE(f.s().selectDrawerSource(2).succeeded());
    EXPECT_FLOAT_EQ(f.s().parameter("sampleRoot"), 42.0f);
    auto retuned = f.s().patch();
    // Changes a local copy; nothing takes effect until it is published. Item 2 then has 60 in
    // place of its original 42, and the detour over item 3 shows that the note is kept with the
    // item and not just in the current patch.
    retuned.rootNote = 60;
    ASSERT_TRUE(f.s().publish(retuned, 0, true).succeeded());
    ASSERT_TRUE(f.s().selectDrawerSource(3).succeeded());
    ASSERT_TRUE(f.s().selectDrawerSource(2).succeeded());
    EXPECT_EQ(f.s().patch().rootNote, 60);
    EXPECT_FLOAT_EQ(f.s().parameter("sampleRoot"), 60.0f);
}

TEST(Drawer, HeldCopyFindsTheDrawersSourceWithEqualAudio)
{
    auto items = nineDrawerItems();
    auto distinct = std::make_shared<pomwick::Source>();
    distinct->left = {0.1f, -0.2f, 0.3f, 0.0f};
    distinct->right = {0.0f, 0.5f, -0.5f, 0.25f};
    distinct->name = "Stereo";
    items.push_back({distinct, 48, -1, false});
    ControlStateFixture f(items);

    // Builds a separate object with another name and copies only audio and rate. A match can
    // therefore come neither from the pointer nor from the name; the samples and the rate have to
    // agree.
    const auto copyOf = [](const pomwick::Source& s, auto change)
    {
        pomwick::Source c;
        c.left = s.left;
        c.right = s.right;
        c.sampleRate = s.sampleRate;
        c.name = "Candidate";
        change(c);
        return c;
    };
    const auto same = [](pomwick::Source&) {};
    struct Case
    {
        const char* name;
        pomwick::Source candidate;
        std::shared_ptr<const pomwick::Source> expected;
    };
    const Case cases[] = {
        {"the same stereo audio", copyOf(*distinct, same), distinct},
        {"the same mono audio gives the first item holding it", copyOf(*items[0].source, same),
         items[0].source},
        {"another rate", copyOf(*distinct, [](pomwick::Source& c) { c.sampleRate = 44100.0; }), nullptr},
        {"one sample differs", copyOf(*distinct, [](pomwick::Source& c) { c.right[3] = 0.2f; }), nullptr},
        {"one sample longer", copyOf(*distinct, [](pomwick::Source& c) { c.left.push_back(0.0f); }), nullptr},
        {"mono where the item is stereo", copyOf(*distinct, [](pomwick::Source& c) { c.right.clear(); }),
         nullptr},
        {"a NaN never matches",
         copyOf(*distinct, [](pomwick::Source& c) { c.left[0] = std::numeric_limits<float>::quiet_NaN(); }),
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Shared pointers compare by address, so returning an equal copy would fail. The result
        // must be the very object the drawer holds, or null.
        EXPECT_EQ(f.s().heldCopy(c.candidate), c.expected);
    }
    EXPECT_EQ(f.s().drawerNames().back(), "Stereo");
    EXPECT_EQ(f.s().drawerNames().front(), "Object 0");
}

TEST(Drawer, ARevealedChoiceReachesTheAudioThreadWithItsSampleWindowInOneBlock)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    f.prepare();
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    // The first block takes in the initial patch and the second the moved start, so 25 has reached
    // the audio side before the choice. Without that, a start of 0 at the end would prove nothing.
    p.processBlock(buffer, midi);
    p.parameter("sampleStart", 25.0f);
    p.processBlock(buffer, midi);

    const auto names = p.drawerNames();
    ASSERT_EQ(names.size(), 9u);
    const auto token = p.stageRummage();
    ASSERT_TRUE(token.has_value());
    EXPECT_TRUE(p.drawerChoiceCurrent(*token));
    const auto generation = p.stateGeneration.load();
    ASSERT_TRUE(p.revealDrawerChoice(*token).succeeded());
    EXPECT_EQ(p.stateGeneration.load(), generation) << "a drawer choice is no whole-state replacement";
    // Exactly one block runs between the reveal and the checks. Source, start and root must all
    // arrive in it; a window that came a block later would play the new source with the old
    // settings.
    p.processBlock(buffer, midi);

    const auto chosen = p.patch();
    EXPECT_NE(chosen.drawerIndex, 0);
    const auto* adopted = p.publication().adoptedPatch();
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(adopted->source, chosen.source);
    const auto& sound = p.currentSnapshot().sound;
    EXPECT_FLOAT_EQ(sound[pomwick::sound::index(pomwick::sound::Id::sampleStart)], 0.0f);
    EXPECT_FLOAT_EQ(sound[pomwick::sound::index(pomwick::sound::Id::sampleRoot)],
                    static_cast<float>(chosen.rootNote));

    // A second choice staged and then cancelled through the processor never arrives.
    const auto other = p.stageRummage();
    ASSERT_TRUE(other.has_value());
    p.cancelDrawerChoice(*other);
    EXPECT_EQ(p.revealDrawerChoice(*other).code, Result::superseded);
    // Gives a cancelled choice the chance to arrive: had the refused reveal still published a
    // patch, this block could adopt it and the source would differ.
    p.processBlock(buffer, midi);
    EXPECT_EQ(p.publication().adoptedPatch()->source, chosen.source);
}
