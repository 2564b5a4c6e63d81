/*
 * Runs SkinLoader over skin folders built on disk, then PaperStageView with the resulting skins,
 * comparing rendered frames pixel by pixel. The loader tests pass in a base Snapshot and check the
 * message and the output Snapshot, which a refusal must leave alone. The stage tests load a skin,
 * call update to set the scene, paint into an image and compare it with another frame. The
 * OpeningStage tests also watch which bundled pictures SceneArtwork has decoded; that record
 * outlives a single stage, so it has to be cleared before a test relies on it.
 */
#include "ImageComparison.h"

#include "pomwick/stage/PaperStageView.h"
#include "pomwick/stage/Projection.h"
#include "pomwick/stage/SceneArtwork.h"
#include "pomwick/stage/SkinLoader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <thread>

namespace pomwick::skin
{
namespace
{
// Takes the full sentence from the loader itself, so the table below pins only the reason inside
// it and not the words around it.
juce::String wrapped(const char* reason)
{
    return SkinLoader::failure(reason);
}

// Encodes a picture of one flat colour. The image is created without clearing because the next
// step fills every pixel, and the flat colour keeps even a 4096 x 4096 picture small as a file.
juce::MemoryBlock pngBytes(int width, int height, juce::Colour colour = juce::Colours::orange)
{
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// A skin folder in the test's temporary space, removed afterwards.
struct SkinFolder
{
    SkinFolder()
    {
        // The counter separates folders made within the same millisecond of one process, where the
        // time alone would give the same name twice.
        static int counter = 0;
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("pomwick-skin-test-" + juce::String(juce::Time::currentTimeMillis()) +
                                   "-" + juce::String(++counter));
        folder.createDirectory();
    }
    // The folder goes with the object, so a File returned by manifest must not be used after its
    // SkinFolder has left scope. Pass the struct by reference: a copy would delete the folder a
    // second time, and possibly too early.
    ~SkinFolder() { folder.deleteRecursively(); }

    // Writes skin.json, replacing an earlier one, and returns its path ready to hand to the
    // loader.
    juce::File manifest(const juce::String& text) const
    {
        const auto file = folder.getChildFile("skin.json");
        file.replaceWithText(text);
        return file;
    }
    void picture(const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        folder.getChildFile(name).replaceWithData(bytes.getData(), bytes.getSize());
    }

    juce::File folder;
};

// Pastes its arguments in as raw JSON, which lets a case choose the type as well as the value:
// version "1.0" becomes a decimal number and "\"1\"" becomes text. The name must bring its own
// quotes and extra must begin with a comma. With a cloud asset and version "1" the result is
// {"version": 1, "name": "Autumn", "assets": {"cloud": "cloud.png"}}.
juce::String manifestWith(const juce::String& assets, const juce::String& extra = {},
                          const juce::String& version = "2", const juce::String& name = "\"Autumn\"")
{
    return "{\"version\": " + version + ", \"name\": " + name + extra + ", \"assets\": {" + assets + "}}";
}

struct Case
{
    const char* name;
    // Fills the folder and returns the path given to the loader. That path need not exist, which
    // is how the missing folder and missing manifest are tested.
    std::function<juce::File(SkinFolder&)> prepare;
    // The exact message expected from the loader. Empty means that the skin must load.
    juce::String message;
};

// Many cases refuse a manifest whose picture was never written, yet expect a sentence about the
// manifest. They therefore also fix the order of the checks: the manifest's fields, name and file
// names are judged before a picture is opened.
TEST(SkinLoader, RefusesEveryBrokenSkinWithItsSentence)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto small = pngBytes(12, 10);
    // Holds 16,777,216 pixels. One such picture fits the pixel budget and two, at 33,554,432, do
    // not.
    const auto big = pngBytes(4096, 4096);
    auto lying = pngBytes(100, 100);
    // In a PNG the width fills bytes 16 to 19 with the highest byte first, so this turns a width
    // of 100 into 101 while the pixel data still has rows of 100. The checksum of the header chunk
    // keeps its old value too.
    static_cast<unsigned char*>(lying.getData())[19] = 101; // the header claims 100 x 101

    const Case cases[] = {
        {"valid",
         [&](SkinFolder& f)
         {
             f.picture("back.png", small);
             return f.manifest(manifestWith("\"back\": \"back.png\""));
         },
         {}},
        {"not named skin.json",
         [&](SkinFolder& f)
         {
             f.folder.getChildFile("other.json").replaceWithText(manifestWith("\"back\": \"back.png\""));
             return f.folder.getChildFile("other.json");
         },
         wrapped("select skin.json")},
        {"no folder",
         [&](SkinFolder& f) { return f.folder.getChildFile("missing").getChildFile("skin.json"); },
         wrapped("folder could not be opened")},
        {"no manifest", [&](SkinFolder& f) { return f.folder.getChildFile("skin.json"); },
         wrapped("manifest is unreadable, linked or too large")},
        {"linked manifest",
         [&](SkinFolder& f)
         {
             // The link's target is a complete manifest and its picture exists, so the link itself
             // is the only reason left to refuse.
             f.folder.getChildFile("real.json").replaceWithText(manifestWith("\"back\": \"back.png\""));
             f.picture("back.png", small);
             // In JUCE the file being called is the target and the argument is the link to create.
             f.folder.getChildFile("real.json").createSymbolicLink(f.folder.getChildFile("skin.json"), true);
             return f.folder.getChildFile("skin.json");
         },
         wrapped("manifest is unreadable, linked or too large")},
        {"manifest over 16 KiB",
         [&](SkinFolder& f) {
             // The 16,384 spaces alone fill the limit, so the manifest in front of them pushes the
             // file over it. Trailing spaces are valid JSON, which leaves size as the only fault.
             return f.manifest(manifestWith("\"back\": \"back.png\"") +
                               juce::String::repeatedString(" ", 16384));
         },
         wrapped("manifest is unreadable, linked or too large")},
        {"not JSON", [&](SkinFolder& f) { return f.manifest("{\"version\": 2,"); }, wrapped("invalid JSON")},
        {"a number too long to read",
         [&](SkinFolder& f) { return f.manifest("{\"version\": 1234567890123456789012}"); },
         wrapped("invalid JSON")},
        {"not UTF-8",
         [&](SkinFolder& f)
         {
             // The empty manifest is written just to get the path. The text is then replaced as
             // raw bytes, because writing it from a juce::String would produce valid UTF-8.
             const auto file = f.manifest("");
             const char bytes[] = "{\"name\": \"Bad\xff\xff\xff\"}";
             // Leaves out the terminating zero that the array holds after its text.
             file.replaceWithData(bytes, sizeof bytes - 1);
             return file;
         },
         wrapped("invalid JSON")},
        {"deeply nested", [&](SkinFolder& f) { return f.manifest(juce::String::repeatedString("[", 5000)); },
         wrapped("invalid JSON")},
        {"version 1 with a title word",
         [&](SkinFolder& f)
         { return f.manifest(manifestWith("\"back\": \"back.png\"", ", \"titleWord\": \"Hi\"", "1")); },
         wrapped("unsupported manifest fields")},
        {"version as text",
         [&](SkinFolder& f) { return f.manifest(manifestWith("\"back\": \"back.png\"", {}, "\"1\"")); },
         wrapped("unsupported manifest fields")},
        {"version 1.0",
         [&](SkinFolder& f) { return f.manifest(manifestWith("\"back\": \"back.png\"", {}, "1.0")); },
         wrapped("unsupported manifest fields")},
        {"version 3",
         [&](SkinFolder& f) { return f.manifest(manifestWith("\"back\": \"back.png\"", {}, "3")); },
         wrapped("unsupported manifest fields")},
        {"extra member",
         [&](SkinFolder& f)
         { return f.manifest(manifestWith("\"back\": \"back.png\"", ", \"author\": \"me\"")); },
         wrapped("unsupported manifest fields")},
        {"name of 64",
         [&](SkinFolder& f)
         {
             // The longest name allowed needs its picture, since this case must load completely;
             // the 65-character name below is refused before a picture matters.
             f.picture("back.png", small);
             return f.manifest(manifestWith("\"back\": \"back.png\"", {}, "2",
                                            "\"" + juce::String::repeatedString("n", 64) + "\""));
         },
         {}},
        {"name of 65",
         [&](SkinFolder& f)
         {
             return f.manifest(manifestWith("\"back\": \"back.png\"", {}, "2",
                                            "\"" + juce::String::repeatedString("n", 65) + "\""));
         },
         wrapped("invalid skin name")},
        {"blank name",
         [&](SkinFolder& f)
         { return f.manifest(manifestWith("\"back\": \"back.png\"", {}, "2", "\"   \"")); },
         wrapped("invalid skin name")},
        {"control character in the name",
         [&](SkinFolder& f)
         { return f.manifest(manifestWith("\"back\": \"back.png\"", {}, "2", "\"a\\u0007b\"")); },
         wrapped("invalid skin name")},
        {"title word of 13",
         [&](SkinFolder& f)
         { return f.manifest(manifestWith("\"back\": \"back.png\"", ", \"titleWord\": \"abcdefghijklm\"")); },
         wrapped("the title word must be 1 to 12 plain characters")},
        {"no slots", [&](SkinFolder& f) { return f.manifest(manifestWith({})); },
         wrapped("provide one to eight artwork slots")},
        {"unknown slot", [&](SkinFolder& f) { return f.manifest(manifestWith("\"band\": \"band.png\"")); },
         wrapped("unknown slot or unsafe PNG filename")},
        {"two dots", [&](SkinFolder& f) { return f.manifest(manifestWith("\"back\": \"a..b.png\"")); },
         wrapped("unknown slot or unsafe PNG filename")},
        {"leading dot", [&](SkinFolder& f) { return f.manifest(manifestWith("\"back\": \".back.png\"")); },
         wrapped("unknown slot or unsafe PNG filename")},
        {"upper-case extension",
         [&](SkinFolder& f) { return f.manifest(manifestWith("\"back\": \"back.PNG\"")); },
         wrapped("unknown slot or unsafe PNG filename")},
        {"slash", [&](SkinFolder& f) { return f.manifest(manifestWith("\"back\": \"sub/back.png\"")); },
         wrapped("unknown slot or unsafe PNG filename")},
        {"129 characters",
         [&](SkinFolder& f) {
             // 125 letters and the four characters of ".png" make 129, one more than the limit.
             return f.manifest(
                 manifestWith("\"back\": \"" + juce::String::repeatedString("a", 125) + ".png\""));
         },
         wrapped("unknown slot or unsafe PNG filename")},
        {"128 characters",
         [&](SkinFolder& f)
         {
             // 124 letters and ".png" make exactly 128, so the limit counts the extension.
             const auto name = juce::String::repeatedString("a", 124) + ".png";
             f.picture(name, small);
             return f.manifest(manifestWith("\"back\": \"" + name + "\""));
         },
         {}},
        {"missing picture", [&](SkinFolder& f) { return f.manifest(manifestWith("\"back\": \"back.png\"")); },
         wrapped("PNG is unreadable, linked or too large")},
        {"linked picture",
         [&](SkinFolder& f)
         {
             // The target is a good picture in the same folder, so nothing but the link can cause
             // the refusal.
             f.picture("real.png", small);
             f.folder.getChildFile("real.png").createSymbolicLink(f.folder.getChildFile("back.png"), true);
             return f.manifest(manifestWith("\"back\": \"back.png\""));
         },
         wrapped("PNG is unreadable, linked or too large")},
        {"FIFO picture",
         [&](SkinFolder& f)
         {
             ::mkfifo(f.folder.getChildFile("back.png").getFullPathName().toRawUTF8(), 0600);
             // Opening a FIFO for reading normally waits until something opens it for writing,
             // which never happens here. The loader must refuse it without waiting, or the test
             // hangs instead of failing.
             return f.manifest(manifestWith("\"back\": \"back.png\""));
         },
         wrapped("PNG is unreadable, linked or too large")},
        {"not a PNG",
         [&](SkinFolder& f)
         {
             // Sixty-four bytes are more than a PNG header needs, so the content is refused here
             // and not the length.
             f.folder.getChildFile("back.png").replaceWithText(juce::String::repeatedString("x", 64));
             return f.manifest(manifestWith("\"back\": \"back.png\""));
         },
         wrapped("invalid PNG header")},
        {"32 bytes",
         [&](SkinFolder& f)
         {
             // The PNG signature takes 8 bytes and the header chunk 25, 33 together. Cutting a
             // good picture at 32 loses the last byte of that chunk.
             juce::MemoryBlock head(small.getData(), 32);
             f.picture("back.png", head);
             return f.manifest(manifestWith("\"back\": \"back.png\""));
         },
         wrapped("invalid PNG header")},
        {"one picture of 4096 x 4096",
         [&](SkinFolder& f)
         {
             f.picture("back.png", big);
             return f.manifest(manifestWith("\"back\": \"back.png\""));
         },
         {}},
        {"two pictures of 4096 x 4096",
         [&](SkinFolder& f)
         {
             // Either picture passes alone, as the case before shows, so the budget has to be
             // counted over all the pictures of a skin.
             f.picture("back.png", big);
             f.picture("floor.png", big);
             return f.manifest(manifestWith("\"back\": \"back.png\", \"floor\": \"floor.png\""));
         },
         wrapped("decoded artwork exceeds the pixel budget")},
        {"header that lies",
         [&](SkinFolder& f)
         {
             // The altered width is small enough for the pixel budget, so the refusal comes from
             // decoding, after the header was accepted.
             f.picture("back.png", lying);
             return f.manifest(manifestWith("\"back\": \"back.png\""));
         },
         wrapped("PNG could not be decoded")},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps a back.png written by one case from satisfying the
        // next. It is declared before the path so that the files last through the load.
        SkinFolder folder;
        const auto manifest = c.prepare(folder);
        Snapshot base;
        base.name = "Base";
        Snapshot out = base;
        // Differs from the base's name, so a loader that copied the base into the output before
        // failing would be noticed.
        out.name = "Untouched";
        juce::String message = "stale";
        const bool loaded = SkinLoader::stage(manifest, base, out, message);
        // Continues after a mismatch, so one run reports every case that went wrong, each labelled
        // by its trace.
        EXPECT_EQ(loaded, c.message.isEmpty());
        EXPECT_EQ(message, c.message);
        if (!loaded)
        {
            EXPECT_EQ(out.name, "Untouched");
        }
    }
}

// A word is trimmed before it is returned, and accented letters are allowed, but a value that is
// not text, a line separator (U+2028) and a control character (U+0085) are refused. For file
// names, "a.png" is accepted while ".png", with nothing before the extension, is not.
TEST(SkinLoader, ChecksWordsAndFileNames)
{
    juce::String word;
    EXPECT_TRUE(SkinLoader::plainWord("  Harvest  ", 64, word));
    EXPECT_EQ(word, "Harvest");
    EXPECT_FALSE(SkinLoader::plainWord(12, 64, word));
    EXPECT_FALSE(SkinLoader::plainWord(juce::String::charToString(0x2028), 64, word));
    EXPECT_FALSE(SkinLoader::plainWord(juce::String::charToString(0x85), 64, word));
    EXPECT_TRUE(SkinLoader::plainWord(juce::String::fromUTF8("Ernte\xc3\xa9"), 64, word));
    EXPECT_TRUE(SkinLoader::simplePng("my back-1_b.png"));
    EXPECT_FALSE(SkinLoader::simplePng(".png"));
    EXPECT_TRUE(SkinLoader::simplePng("a.png"));
}

struct StageSkins : ::testing::Test
{
    StageSkins() { view.setSize(1200, 680); }

    // Must stay above the view: members are built in order and destroyed in reverse, so JUCE's
    // message thread is set up before the view exists and lasts until it is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    stage::PaperStageView view;
};

// Walks one view through a success, two failures and a reset, in that order. Each failure is
// followed by a check that the earlier skin is still in place, so the steps depend on one another.
TEST_F(StageSkins, LoadsTheBuiltInSkinAndGoesBack)
{
    juce::String message = "stale";
    ASSERT_TRUE(view.loadBuiltInSkin("thanksgiving", message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(view.skinName(), "Thanksgiving");
    EXPECT_EQ(view.skinTitleWord(), "Turkey");
    EXPECT_EQ(view.skinBuiltInId(), "thanksgiving");

    EXPECT_FALSE(view.loadBuiltInSkin("christmas", message));
    EXPECT_EQ(message, "That built-in artwork is not in this version.");
    EXPECT_EQ(view.skinName(), "Thanksgiving");

    // A failed folder load keeps the skin that was there.
    SkinFolder folder;
    // An empty object is valid JSON, so this gets past parsing and fails on the missing manifest
    // fields.
    EXPECT_FALSE(view.loadSkin(folder.manifest("{}"), message));
    EXPECT_EQ(message, wrapped("unsupported manifest fields"));
    EXPECT_EQ(view.skinName(), "Thanksgiving");

    ASSERT_TRUE(view.resetBundledSkin(message));
    EXPECT_EQ(view.skinName(), "Bundled");
    EXPECT_TRUE(view.skinTitleWord().isEmpty());
    EXPECT_TRUE(view.skinBuiltInId().isEmpty());
}

// The fixture makes the test's own thread the message thread, so a call from any other thread must
// be refused with a message and leave the skin as it was.
TEST_F(StageSkins, RefusesCallsFromOtherThreads)
{
    juce::String loadMessage, applyMessage;
    // Both start as true so that the checks below can pass only if the thread ran and both calls
    // returned false.
    bool loaded = true, applied = true;
    std::thread other(
        [&]
        {
            loaded = view.loadBuiltInSkin("thanksgiving", loadMessage);
            applied = view.applySkin(Snapshot{}, applyMessage);
        });
    // The thread writes to these locals by reference, so it has to finish before they are read.
    other.join();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(applied);
    EXPECT_EQ(loadMessage, "Load artwork skins from the editor message thread.");
    EXPECT_EQ(applyMessage, "Change artwork skins from the editor message thread.");
    EXPECT_EQ(view.skinName(), "Bundled");
}

// Calls paint directly, which draws the view itself but not child components. The image starts out
// black, so a place the view leaves unpainted is the same in every frame and cannot appear as a
// difference.
juce::Image paint(stage::PaperStageView& view)
{
    juce::Image image(juce::Image::RGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g(image);
    view.paint(g);
    return image;
}

// The scene is set once and not updated between the two frames, so the skin is the only thing that
// can change a pixel.
TEST_F(StageSkins, AFrameChangesOnlyWhereTheSkinChangedAPicture)
{
    view.update(stage::PaperStageView::defaults(), stage::Input{}, {0.0f, 0.0f, 1200.0f, 680.0f});
    const auto before = paint(view);

    // A skin that replaces only the cloud with a flat blue picture.
    SkinFolder folder;
    folder.picture("cloud.png", pngBytes(75, 36, juce::Colours::blue));
    juce::String message;
    // Version 1 is enough here because the manifest has no title word, which that version does not
    // accept.
    ASSERT_TRUE(view.loadSkin(folder.manifest(manifestWith("\"cloud\": \"cloud.png\"", {}, "1")), message))
        << message;
    EXPECT_EQ(view.skinName(), "Autumn");
    EXPECT_TRUE(view.skinBuiltInId().isEmpty());
    const auto after = paint(view);

    // Corners 0 and 3 are opposite corners of the projected cloud. The box around them is rounded
    // outwards and widened by 2 pixels so that soft edges count as part of the cloud and not as a
    // change outside it.
    const auto cloud = stage::project(stage::Node::cloud, stage::PaperStageView::defaults(), stage::Input{});
    const auto area = juce::Rectangle<float>::leftTopRightBottom(cloud.corners[0].x, cloud.corners[0].y,
                                                                 cloud.corners[3].x, cloud.corners[3].y)
                          .getSmallestIntegerContainer()
                          .expanded(2);
    // Inside: the cloud is now blue. Outside: not one pixel moved.
    EXPECT_GT(stage::test::ImageDifference::within(before, after, area.reduced(6), 24).differingShare, 0.9);
    // A juce::Image shares its pixels when copied by assignment, so real copies are needed before
    // clearing. Blanking the same area in both leaves only the surroundings to compare, and there
    // even a single changed pixel fails.
    juce::Image outside = after.createCopy();
    juce::Image outsideBefore = before.createCopy();
    outside.clear(area);
    outsideBefore.clear(area);
    EXPECT_EQ(stage::test::ImageDifference::between(outside, outsideBefore, 0).differingShare, 0.0);
}

TEST_F(StageSkins, AFloorSkinAlsoDressesTheGroundAndTheFoldStrip)
{
    SkinFolder folder;
    folder.picture("floor.png", pngBytes(40, 12, juce::Colours::purple));
    juce::String message;
    ASSERT_TRUE(view.loadSkin(folder.manifest(manifestWith("\"floor\": \"floor.png\"")), message)) << message;
    stage::Input input;
    // Selects the scene in which the ground is checked. The skin supplies no ground picture of its
    // own, so the purple found there has to come from its floor picture.
    input.instrumentScene = true;
    view.update(stage::PaperStageView::defaults(), input, {0.0f, 0.0f, 1200.0f, 680.0f});
    const auto frame = paint(view);
    // The ground band below the front line is the purple floor picture now.
    EXPECT_EQ(frame.getPixelAt(600, 600), juce::Colours::purple);
    // The mascot keeps the stage's own artwork.
    const auto body = stage::project(stage::Node::body, stage::PaperStageView::defaults(), input);
    // The midpoint of two opposite corners is the middle of the body as projected, wherever the
    // default scene places it.
    const auto centre = juce::Point<float>((body.corners[0].x + body.corners[3].x) / 2,
                                           (body.corners[0].y + body.corners[3].y) / 2)
                            .roundToInt();
    EXPECT_NE(frame.getPixelAt(centre.x, centre.y), juce::Colours::purple);
}
// Gives every slot of the base the same red picture, which makes a slot's origin easy to tell.
// Comparing juce::Image objects checks whether they share the same pixel data, not whether they
// look alike, so equality with red means the base's own picture was carried over.
TEST(SkinLoader, ABuiltInSkinKeepsTheBasePicturesItDoesNotReplace)
{
    Snapshot base;
    juce::Image red(juce::Image::ARGB, 8, 8, true);
    red.clear(red.getBounds(), juce::Colours::red);
    base.images.fill(red);
    Snapshot out;
    juce::String message = "stale";
    ASSERT_TRUE(SkinLoader::stageBuiltIn("thanksgiving", base, out, message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(out.name, "Thanksgiving");
    // The band is no skin's to replace; the back and the floor (with the ground and the fold strip)
    // are the skin's own.
    EXPECT_EQ(out.images[stage::Node::band], red);
    // Both checks are needed: an empty image would also differ from red, so validity shows that
    // the slot was really filled.
    for (const std::size_t replaced : {std::size_t{stage::Node::back}, std::size_t{stage::Node::floor},
                                       Snapshot::groundImage, Snapshot::foldImage})
    {
        EXPECT_TRUE(out.images[replaced].isValid()) << replaced;
        EXPECT_NE(out.images[replaced], red) << replaced;
    }
}

// A stage as the editor opens it: the built-in skin is loaded before the first frame is drawn.
struct OpeningStage : ::testing::Test
{
    OpeningStage()
    {
        // Decoded pictures are remembered outside the stage, so those left by an earlier test must
        // go before this stage is made. That is also why the stage is held by pointer: a plain
        // member would be constructed before this line ran.
        stage::SceneArtwork::forgetDecoded();
        opening = std::make_unique<stage::PaperStageView>();
        opening->setSize(1200, 680);
    }

    // Each call sets the default scene again with a new Input, so nothing carries over from the
    // previous frame's input. Parts passed to updateOutgoing are separate and survive the update.
    static juce::Image frame(stage::PaperStageView& view, bool instrumentScene)
    {
        stage::Input input;
        input.instrumentScene = instrumentScene;
        view.update(stage::PaperStageView::defaults(), input, {0.0f, 0.0f, 1200.0f, 680.0f});
        return paint(view);
    }

    // The bundled artwork put together by hand from the scene's pictures (a `cloud` replacing its
    // own), on a stage of its own.
    static juce::Image bundledFrame(bool instrumentScene, const juce::Image& cloud = {})
    {
        // Node pictures lie in a row from nodeTexture, so node i is found at nodeTexture + i. The
        // ground and the fold have texture numbers of their own and are copied singly below.
        const auto all = stage::SceneArtwork::pictures();
        Snapshot bundled;
        for (std::size_t i = 0; i < stage::nodeCount; ++i)
            bundled.images[i] = all.images[stage::nodeTexture + i];
        bundled.images[Snapshot::groundImage] = all.images[stage::groundTexture];
        bundled.images[Snapshot::foldImage] = all.images[stage::foldTexture];
        if (cloud.isValid())
            bundled.images[stage::Node::cloud] = cloud;
        stage::PaperStageView view;
        view.setSize(1200, 680);
        juce::String message;
        // An EXPECT because this function returns a value, and the ASSERT macros of GoogleTest
        // work only in functions returning void.
        EXPECT_TRUE(view.applySkin(bundled, message)) << message;
        return frame(view, instrumentScene);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<stage::PaperStageView> opening;
};

// Draws both kinds of scene before looking, since a picture used by only one of them would
// otherwise escape. The first loop lists what the skin supplies and must still be undecoded; the
// second makes sure the fixed slots were decoded, so the test cannot pass by drawing nothing.
TEST_F(OpeningStage, NeverDecodesTheBundledPicturesTheSkinReplaces)
{
    juce::String message;
    ASSERT_TRUE(opening->loadBuiltInSkin("thanksgiving", message)) << message;
    frame(*opening, false);
    frame(*opening, true);
    using namespace stage;
    // Turns a node into its texture number, the form SceneArtwork::decoded expects.
    const auto node = [](Node n) { return nodeTexture + static_cast<int>(n); };
    for (const int replaced :
         {node(Node::back), node(Node::floor), node(Node::feet), node(Node::body), node(Node::wing),
          node(Node::head), node(Node::pencil), node(Node::cloud), groundTexture, foldTexture})
        EXPECT_FALSE(SceneArtwork::decoded(replaced)) << "slot " << replaced;
    for (const int kept : SceneArtwork::fixedSlots())
        EXPECT_TRUE(SceneArtwork::decoded(kept)) << "slot " << kept;
}

// Starts with no object decoded after plain frames of both scenes, then adds one leaving object
// and expects that one alone. No skin is loaded, so the objects are looked at apart from any skin.
TEST_F(OpeningStage, DecodesAnObjectPictureOnlyWhenAFrameShowsIt)
{
    using namespace stage;
    // Lists the decoded objects among 1 to 9 as text, such as "2" or "2 7", so a failure shows
    // which pictures were decoded and not just how many.
    const auto decodedObjects = []
    {
        juce::String numbers;
        for (int number = 1; number <= 9; ++number)
            if (SceneArtwork::decoded(objectTexture + number))
                numbers << number << " ";
        return numbers.trim().toStdString();
    };
    // The band alone: no object leaves, whatever object the leaving slot names.
    frame(*opening, false);
    frame(*opening, true);
    EXPECT_EQ(decodedObjects(), "");
    // A hand-over: the ruler leaves beside the band.
    auto leaving = PaperStageView::defaults().parts[Node::band];
    // The leaving part has to be visible for its picture to be needed. The width check guards the
    // test's own setup, because a part without width would have nothing to draw.
    leaving.opacity = 1.0f;
    ASSERT_GT(leaving.width, 0.0f);
    // Must come before the frame, as drawing is what causes the picture to be decoded.
    opening->updateOutgoing(leaving, 2);
    frame(*opening, true);
    EXPECT_EQ(decodedObjects(), "2");
}

// Because the opening skin leaves bundled pictures undecoded, switching back has to fetch them at
// that point. Frames are compared exactly with ones assembled by hand, for a stage that was reset,
// a stage that never had a skin, and a stage given a folder skin over the built-in one.
TEST_F(OpeningStage, ShowsEveryBundledPictureOnceItsArtworkIsChosen)
{
    juce::String message;
    ASSERT_TRUE(opening->loadBuiltInSkin("thanksgiving", message)) << message;
    const auto skinned = frame(*opening, true);

    ASSERT_TRUE(opening->resetBundledSkin(message)) << message;
    for (const bool instrumentScene : {false, true})
    {
        SCOPED_TRACE(instrumentScene ? "instrument scene" : "stage");
        const auto shown = frame(*opening, instrumentScene);
        EXPECT_EQ(
            stage::test::ImageDifference::between(shown, bundledFrame(instrumentScene), 0).differingShare,
            0.0);
        // The skinned frame was taken in the instrument scene, so only that scene can be compared
        // with it. A difference of more than a fifth shows that the reset really changed the
        // artwork, which equality with the bundled frame alone would not tell.
        if (instrumentScene)
        {
            EXPECT_GT(stage::test::ImageDifference::between(shown, skinned).differingShare, 0.2);
        }
        // A stage never given a skin draws the bundled artwork too.
        stage::PaperStageView plain;
        plain.setSize(1200, 680);
        EXPECT_EQ(stage::test::ImageDifference::between(frame(plain, instrumentScene),
                                                        bundledFrame(instrumentScene), 0)
                      .differingShare,
                  0.0);
    }

    // A skin of one picture over the opening one: every other slot shows the bundled picture.
    SkinFolder folder;
    const auto blue = pngBytes(75, 36, juce::Colours::blue);
    folder.picture("cloud.png", blue);
    // The frames above have decoded the bundled pictures. Forgetting them brings back the state
    // after opening, where slots the folder skin does not fill have to be decoded anew.
    stage::SceneArtwork::forgetDecoded();
    ASSERT_TRUE(opening->loadBuiltInSkin("thanksgiving", message)) << message;
    // The folder skin is loaded while the built-in one is active. Its unfilled slots must fall
    // back to the bundled artwork and not to the skin it replaces.
    ASSERT_TRUE(opening->loadSkin(folder.manifest(manifestWith("\"cloud\": \"cloud.png\"")), message))
        << message;
    // The expected frame decodes the same PNG bytes that were written to the folder, so the cloud
    // must match exactly as well as every other slot.
    for (const bool instrumentScene : {false, true})
        EXPECT_EQ(stage::test::ImageDifference::between(
                      frame(*opening, instrumentScene),
                      bundledFrame(instrumentScene, SkinLoader::decodePng(blue)), 0)
                      .differingShare,
                  0.0);
}
} // namespace
} // namespace pomwick::skin
