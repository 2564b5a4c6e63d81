#pragma once

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The real processor in a temporary home with JUCE's message manager up, and synthetic pointer
// events that drive a component's handlers directly (no window needed).
class ControlsFixture : public ::testing::Test
{
protected:
    ControlsFixture() : processor(PomwickProcessor::createForApplication()) {}

    static const char* id(pomwick::sound::Id id) { return pomwick::sound::row(id).id; }

    float value(pomwick::sound::Id p) const { return processor->parameter(id(p)); }
    float normalised(pomwick::sound::Id p) const
    {
        return processor->parameters().getParameter(id(p))->getValue();
    }

    // Sets a parameter as the host would, outside any UI edit.
    void set(pomwick::sound::Id p, float real)
    {
        auto* parameter = processor->parameters().getParameter(id(p));
        parameter->setValueNotifyingHost(parameter->convertTo0to1(real));
    }

    // The number of undo steps, counted by undoing them all (so call it last).
    int undoSteps()
    {
        int steps = 0;
        while (processor->canUndo() && steps < 100)
        {
            processor->undo();
            ++steps;
        }
        return steps;
    }

    static juce::MouseEvent event(juce::Component& c, juce::Point<float> at, juce::Point<float> down,
                                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                  int clicks = 1, bool dragged = false)
    {
        // Distinct times: JUCE drops a wheel event stamped like the one before it.
        static juce::int64 tick = juce::Time::currentTimeMillis();
        const auto now = juce::Time(++tick);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &c, &c, now, down, now, clicks, dragged);
    }

    // A press at `from`, moves through `path` (relative to `from`), and a release.
    static void drag(juce::Component& c, juce::Point<float> from,
                     std::initializer_list<juce::Point<float>> path,
                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, bool release = true)
    {
        c.mouseDown(event(c, from, from, mods));
        juce::Point<float> at = from;
        for (const auto& step : path)
        {
            at = from + step;
            c.mouseDrag(event(c, at, from, mods, 1, true));
        }
        if (release)
            c.mouseUp(event(c, at, from, mods.withoutMouseButtons(), 1, at != from));
    }

    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<PomwickProcessor> processor;
};
