#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace pomwick
{
// The processor's parameter tree, built from the tables: the ten performance controls, the 210 sound
// rows and the master trim, in control-number order. `balanceParameter` is empty while the tree is
// built; once the processor stores the tree's "balance" parameter in it, an unreadable balance text
// keeps that parameter's value.
juce::AudioProcessorValueTreeState::ParameterLayout
makeParameterLayout(std::shared_ptr<std::atomic<const juce::RangedAudioParameter*>> balanceParameter);
} // namespace pomwick
