#pragma once

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick_test/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <memory>

// A processor as the application builds it, in a temporary home, with JUCE's message manager up.
class ProcessorFixture
{
public:
    ProcessorFixture() : processor(PomwickProcessor::createForApplication()) {}

    void prepare(double rate = 48000.0, int block = 512)
    {
        processor->setPlayConfigDetails(0, 2, rate, block);
        processor->prepareToPlay(rate, block);
    }

    void setParameter(const char* id, float value)
    {
        auto* p = processor->parameters().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<PomwickProcessor> processor;
};
