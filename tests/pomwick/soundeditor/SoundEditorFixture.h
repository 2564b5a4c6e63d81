/*
 * Builds a real processor in a temporary home and a fake editor over it, so the tests can drive
 * sound editor components with synthetic mouse events and typed text. Notes held through the fake
 * are counted per pitch and reach the processor when a count leaves or returns to zero; the other
 * requests are stored in public fields for the tests to read. Parameter values are read back from
 * the processor's own tree, so a check covers the path from control to parameter.
 */
#pragma once

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/soundeditor/SoundEditorHost.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

// The editor as the sound editor layer sees it: hold counts that send the processor's interface
// notes, and a record of every other request.
class FakeEditor : public pomwick::ui::SoundEditorHost, public juce::KeyListener
{
public:
    explicit FakeEditor(PomwickProcessor& p) : processor(p) {}

    juce::KeyListener& keyListener() override { return *this; }
    void holdNote(int note, float velocity) override
    {
        // The post-increment tests the old count: two holds of note 60 send one note-on, while
        // held still records both.
        if (counts[static_cast<std::size_t>(note)]++ == 0)
            processor.addNote({pomwick::NoteEvent::noteOn, note, 0, velocity});
        held.push_back({note, velocity});
    }
    void releaseNote(int note) override
    {
        // The zero test comes first so that a release without a hold can't wrap the unsigned
        // count. After two holds, the first release takes 2 to 1 silently and the second takes 1
        // to 0 and sends the note-off.
        if (counts[static_cast<std::size_t>(note)] > 0 && --counts[static_cast<std::size_t>(note)] == 0)
            processor.addNote({pomwick::NoteEvent::noteOff, note, 0, 1.0f});
        released.push_back(note);
    }
    bool eraseMode() const override { return erasing; }
    void triggerSketchTool(int tool, bool alternate) override { toolsTriggered.push_back({tool, alternate}); }
    void showSketches() override { ++sketchMenus; }
    void keyboardRowChanged(int height) override { rows.push_back(height); }
    void controlsCovered(const juce::Array<juce::Rectangle<int>>& r) override { covered = r; }
    juce::Rectangle<int> chalkboardBounds() const override { return chalkboard; }
    bool reducedMotion() const override { return reduced; }

    bool keyPressed(const juce::KeyPress&, juce::Component*) override { return false; }

    PomwickProcessor& processor;
    // Indexed by note number without a range check, so callers must keep to 0 to 127.
    std::array<unsigned, 128> counts{};
    std::vector<std::pair<int, float>> held;
    std::vector<int> released;
    bool erasing = false;
    std::vector<std::pair<int, bool>> toolsTriggered;
    int sketchMenus = 0;
    std::vector<int> rows;
    juce::Array<juce::Rectangle<int>> covered;
    juce::Rectangle<int> chalkboard{38, 358, 1104, 224};
    bool reduced = false;
};

class SoundEditorFixture : public ::testing::Test
{
protected:
    SoundEditorFixture() : processor(PomwickProcessor::createForApplication()), editor(*processor) {}

    // The press position and time are the same as the event's own and the dragged flag is false,
    // so the component sees a plain press or release.
    static juce::MouseEvent event(juce::Component& c, juce::Point<float> at,
                                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                  int clicks = 1)
    {
        // The tick is shared by all calls and grows by one millisecond, which keeps event times
        // strictly increasing however fast a test runs.
        static juce::int64 tick = juce::Time::currentTimeMillis();
        const auto now = juce::Time(++tick);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &c, &c, now, at, now, clicks, false);
    }

    // Types text into a slider's value box and presses Return, as the user does.
    static void type(juce::Slider& slider, const juce::String& text)
    {
        for (auto* child : slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*>(child))
            {
                // The synchronous notification runs the slider's text parsing before type returns,
                // so callers can check the parameter on the next line.
                box->setText(text, juce::sendNotificationSync);
                return;
            }
        FAIL() << "the slider has no value box";
    }

    static juce::Label* valueBox(juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*>(child))
                return box;
        return nullptr;
    }

    // A parameter's value in its own units, read from the tree (the master trim is in no sound table).
    float parameter(const char* id) const
    {
        auto* p = processor->parameters().getParameter(id);
        return p->convertFrom0to1(p->getValue());
    }
    static const char* sketchId() { return pomwick::control::row(pomwick::control::Id::sketchAmount).id; }
    static const char* masterId() { return pomwick::session::masterTrim.id; }

    // Members are built in this order and destroyed in reverse: the home and JUCE must exist
    // before the processor, and the editor keeps a reference to the processor.
    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<PomwickProcessor> processor;
    FakeEditor editor;
};
