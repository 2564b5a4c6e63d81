/*
 * Plays the audition keyboard with synthetic mouse events and checks the notes that reach its
 * MidiKeyboardState, where a listener records them. Around that it covers the geometry of the
 * keys, the velocity taken from the height of a press, the release of held notes when the keyboard
 * loses its place or focus, and the painted colours. Most positions are asked of the keyboard
 * itself, so they stay right after a resize.
 */
#include "SoundEditorFixture.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/soundeditor/PerformanceKeyboard.h"

#include <cmath>

using pomwick::ui::PerformanceKeyboard;

namespace
{
// What the keyboard plays into its state.
struct Played : juce::MidiKeyboardState::Listener
{
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        ons.push_back({note, velocity});
        // Checked on every note-on, so any test that presses a key also covers the channel.
        EXPECT_EQ(channel, 1);
    }
    void handleNoteOff(juce::MidiKeyboardState*, int, int note, float) override { offs.push_back(note); }
    std::vector<std::pair<int, float>> ons;
    std::vector<int> offs;
};

// The keyboard is built on the state, so the state is declared before it and outlives it. The
// listener is taken off in the destructor body, while the state and the recorder both still exist.
class KeyboardTest : public SoundEditorFixture
{
protected:
    KeyboardTest()
    {
        state.addListener(&played);
        keyboard.setBounds(0, 0, 1080, 72); // keys 30 px wide
    }
    ~KeyboardTest() override { state.removeListener(&played); }

    juce::Point<float> keyPoint(int note, float y) const
    {
        return {keyboard.getRectangleForKey(note).getCentreX(), y};
    }
    void press(juce::Point<float> at) { keyboard.mouseDown(event(keyboard, at)); }
    void dragTo(juce::Point<float> at) { keyboard.mouseDrag(event(keyboard, at)); }
    void release(juce::Point<float> at) { keyboard.mouseUp(event(keyboard, at, {})); }

    juce::MidiKeyboardState state;
    Played played;
    PerformanceKeyboard keyboard{state, editor};
};
} // namespace

TEST_F(KeyboardTest, ShowsTheThirtySixWhiteKeysFromC2ToC7)
{
    // MIDI notes 36 to 96 span five octaves of seven white keys plus the closing C: 5 * 7 + 1 =
    // 36, and 1080 / 36 gives keys 30 px wide.
    int whites = 0;
    for (int note = keyboard.getRangeStart(); note <= keyboard.getRangeEnd(); ++note)
        whites += juce::MidiMessage::isMidiNoteBlack(note) ? 0 : 1;
    EXPECT_EQ(keyboard.getRangeStart(), 36);
    EXPECT_EQ(keyboard.getRangeEnd(), 96);
    EXPECT_EQ(whites, 36);
    EXPECT_FLOAT_EQ(keyboard.getKeyWidth(), 30.0f);
    EXPECT_FLOAT_EQ(keyboard.getRectangleForKey(36).getX(), 0.0f);
    EXPECT_FLOAT_EQ(keyboard.getRectangleForKey(96).getRight(), 1080.0f);
    EXPECT_EQ(keyboard.getComponentID(), "performance-keyboard");
    EXPECT_EQ(keyboard.getName(), "Audition piano");

    const std::pair<int, const char*> labels[] = {{36, "C2"}, {48, "C3"}, {60, "C4"},
                                                  {96, "C7"}, {38, ""},   {61, ""}};
    for (const auto& [note, text] : labels)
        EXPECT_EQ(PerformanceKeyboard::keyLabel(note), text) << note;

    // 20 px over 36 keys would be about 0.56 px each, so the lower limit applies.
    keyboard.setBounds(0, 0, 20, 72);
    EXPECT_FLOAT_EQ(keyboard.getKeyWidth(), 1.0f) << "at least 1 px";
}

TEST_F(KeyboardTest, VelocityFollowsTheHeightOfThePress)
{
    // The velocity is y over the height, held between 0.1 and 1: 3.6 / 72 is 0.05 and rises to
    // 0.1, 36 / 72 is 0.5, and 90 / 72 is cut to 1. Positions above the keyboard give the minimum.
    const std::pair<float, float> cases[] = {{0.0f, 0.1f},  {3.6f, 0.1f},  {36.0f, 0.5f},
                                             {72.0f, 1.0f}, {90.0f, 1.0f}, {-4.0f, 0.1f}};
    for (const auto& [y, velocity] : cases)
        EXPECT_FLOAT_EQ(PerformanceKeyboard::velocityAt(y, 72), velocity) << y;
    EXPECT_FLOAT_EQ(PerformanceKeyboard::velocityAt(5.0f, 0), 1.0f) << "no height counts as 1";

    press(keyPoint(60, 0.0f));
    release(keyPoint(60, 0.0f));
    // Just inside the bottom edge: 71.99 / 72 is about 0.9999, hence the small tolerance below.
    press(keyPoint(62, 71.99f));
    ASSERT_EQ(played.ons.size(), 2u);
    EXPECT_FLOAT_EQ(played.ons[0].second, 0.1f) << "the top of the key";
    EXPECT_NEAR(played.ons[1].second, 1.0f, 1e-3f) << "the bottom edge";
}

TEST_F(KeyboardTest, APressSlideAndReleasePlayOneNoteAtATime)
{
    const auto black = keyboard.getRectangleForKey(37);
    EXPECT_EQ(keyboard.keyAt(black.getCentre()), 37) << "the black key over the white ones";
    EXPECT_EQ(keyboard.keyAt({-1.0f, 10.0f}), -1);

    press(keyPoint(48, 60.0f));
    dragTo(keyPoint(50, 36.0f));
    EXPECT_EQ(played.offs, std::vector<int>{48}) << "the first note stops before the second starts";
    ASSERT_EQ(played.ons.size(), 2u);
    EXPECT_EQ(played.ons[1].first, 50);
    EXPECT_FLOAT_EQ(played.ons[1].second, 0.5f) << "with the velocity of the new position";
    dragTo({2000.0f, 36.0f});
    EXPECT_EQ(played.offs.back(), 50) << "dragged off the keyboard";
    EXPECT_EQ(keyboard.pointerNote(0), -1);
    // The note already ended when the pointer left the keys, so the release must not send a second
    // note-off; the count stays at 2.
    release({2000.0f, 36.0f});
    EXPECT_EQ(played.offs.size(), 2u);
}

TEST_F(KeyboardTest, LosingTheKeyboardReleasesHeldNotes)
{
    const std::pair<const char*, std::function<void()>> losses[] = {
        {"resize", [&] { keyboard.setBounds(0, 0, 900, 72); }},
        {"focus loss", [&] { keyboard.focusLost(juce::Component::focusChangedByMouseClick); }},
        {"hiding", [&] { keyboard.setVisible(false); }},
        {"a new parent",
         [&]
         {
             // The keyboard is detached again before this local parent goes out of scope. Its
             // parent changes twice, yet only one note-off is expected, as the first change has
             // already ended the note.
             juce::Component parent;
             parent.addChildComponent(keyboard);
             parent.removeChildComponent(&keyboard);
         }},
    };
    for (const auto& [what, loss] : losses)
    {
        // The hiding case leaves the keyboard invisible, so each case begins by showing it again
        // and by forgetting the note-offs of the case before.
        keyboard.setVisible(true);
        played.offs.clear();
        press(keyPoint(55, 40.0f));
        ASSERT_EQ(keyboard.pointerNote(0), 55) << what;
        loss();
        EXPECT_EQ(played.offs, std::vector<int>{55}) << what;
        EXPECT_EQ(keyboard.pointerNote(0), -1) << what;
        EXPECT_FALSE(state.isNoteOn(1, 55)) << what;
    }
}

TEST_F(KeyboardTest, PaintsPaperKeysWithInkLabels)
{
    press(keyPoint(38, 40.0f));
    juce::Image image(juce::Image::ARGB, 1080, 72, true);
    {
        // The Graphics is closed before any pixel is read, so that all drawing has reached the
        // image.
        juce::Graphics g(image);
        keyboard.paintEntireComponent(g, false);
    }
    const auto key = [&](int note) { return keyboard.getRectangleForKey(note).toNearestInt(); };
    // Row 66 of 72 lies below the black keys, so the pixel belongs to the white key alone.
    EXPECT_EQ(image.getPixelAt(key(40).getCentreX(), 66), pomwick::ui::PaperStyle::paper);
    // A held key is lit at least as plainly as a hovered one (a faint cream on the paper hid it).
    const auto held = image.getPixelAt(key(38).getCentreX(), 66);
    EXPECT_EQ(held, pomwick::ui::PaperStyle::controlSelected) << "held";
    // Straight-line distance in RGB. The channels become floats before subtracting, so that a
    // negative difference survives.
    const auto distance = [](juce::Colour a, juce::Colour b)
    {
        const auto d = [](juce::uint8 x, juce::uint8 y)
        { return static_cast<float>(x) - static_cast<float>(y); };
        return std::hypot(d(a.getRed(), b.getRed()), d(a.getGreen(), b.getGreen()),
                          d(a.getBlue(), b.getBlue()));
    };
    EXPECT_GE(distance(held, pomwick::ui::PaperStyle::paper),
              distance(pomwick::ui::PaperStyle::hoverTint, pomwick::ui::PaperStyle::paper));
    EXPECT_EQ(image.getPixelAt(key(37).getCentreX(), 2), pomwick::ui::PaperStyle::muted)
        << "a black key's face";

    // The C keys carry their names in the bottom row.
    int inked = 0;
    const auto c2 = key(36);
    // Counts dark pixels in rows 53 to 70 of C2, inset from the sides and the bottom row so that
    // the key's outline is not taken for text.
    for (int y = 72 - 19; y < 71; ++y)
        for (int x = c2.getX() + 2; x < c2.getRight() - 3; ++x)
            inked += image.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
    EXPECT_GT(inked, 10);
}
