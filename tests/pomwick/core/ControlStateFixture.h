#pragma once

#include "pomwick/core/ColdControlState.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/sources/Source.h"
#include "pomwick_test/TestEnvironment.h"

#include "TreeHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The instrument's parameter tree on a bare processor, so that a control state can be built with a
// publication and a reset hook the test owns.
class ParameterHost : public TreeHost
{
public:
    std::shared_ptr<std::atomic<const juce::RangedAudioParameter*>> balance =
        std::make_shared<std::atomic<const juce::RangedAudioParameter*>>(nullptr);
    juce::AudioProcessorValueTreeState tree{*this, nullptr, PomwickProcessor::stateType,
                                            PomwickProcessor::layout(balance)};
};

// A playable source of `frames` samples, as a drawer object or an imported sound (object index -1).
inline std::shared_ptr<const pomwick::Source> testSource(const std::string& name, std::size_t frames = 64,
                                                         int objectIndex = -1)
{
    auto s = std::make_shared<pomwick::Source>();
    s->left.assign(frames, 0.25f);
    s->name = name;
    s->objectIndex = objectIndex;
    return s;
}

inline std::vector<pomwick::ColdControlState::DrawerItem> nineDrawerItems()
{
    std::vector<pomwick::ColdControlState::DrawerItem> items;
    for (int k = 0; k < 9; ++k)
        items.push_back({testSource("Object " + std::to_string(k), 64, k), 48, k, false});
    return items;
}

// Counts host change gestures per parameter ID and can run a callback when a parameter's value
// changes, the way a host listener would.
class HostListener : public juce::AudioProcessorParameter::Listener
{
public:
    explicit HostListener(juce::AudioProcessor& p) : processor(p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener(this);
    }
    ~HostListener() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener(this);
    }

    void parameterValueChanged(int index, float) override
    {
        writes[idOf(index)]++;
        if (const auto it = onChange.find(idOf(index)); it != onChange.end() && it->second)
        {
            auto callback = std::move(it->second); // once
            it->second = nullptr;
            callback();
        }
    }
    void parameterGestureChanged(int index, bool starting) override
    {
        (starting ? begins : ends)[idOf(index)]++;
    }

    int written(const std::string& id) const { return writes.count(id) ? writes.at(id) : 0; }
    int began(const std::string& id) const { return begins.count(id) ? begins.at(id) : 0; }
    int ended(const std::string& id) const { return ends.count(id) ? ends.at(id) : 0; }
    int totalBegun() const
    {
        int n = 0;
        for (const auto& [id, count] : begins)
            n += count;
        return n;
    }
    int totalEnded() const
    {
        int n = 0;
        for (const auto& [id, count] : ends)
            n += count;
        return n;
    }
    void clear()
    {
        begins.clear();
        ends.clear();
        writes.clear();
    }

    std::map<std::string, std::function<void()>> onChange;

private:
    std::string idOf(int index) const
    {
        const auto* p =
            dynamic_cast<const juce::AudioProcessorParameterWithID*>(processor.getParameters()[index]);
        return p != nullptr ? p->paramID.toStdString() : std::string();
    }

    juce::AudioProcessor& processor;
    std::map<std::string, int> begins, ends, writes;
};

// A control state on a bare parameter tree, with the publication and the reset hook in the test's hands.
class ControlStateFixture
{
public:
    explicit ControlStateFixture(
        std::vector<pomwick::ColdControlState::DrawerItem> drawer = nineDrawerItems())
    {
        state = std::make_unique<pomwick::ColdControlState>(
            host.tree, publication, [this] { ++resets; }, std::move(drawer));
    }

    pomwick::ColdControlState& s() { return *state; }

    // A write from outside the control state, as a host's automation would make it.
    void hostWrite(const char* id, float value)
    {
        auto* p = host.tree.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    // One committed UI edit that sets a control, as a click would.
    void click(const char* id, float value)
    {
        const auto edit = state->beginUiEdit();
        state->previewUiParameter(edit, id, value);
        state->commitUiEdit(edit);
    }

    // How many undos are possible right now; leaves the history where it was.
    int undoDepth()
    {
        int depth = 0;
        while (state->canUndo())
        {
            state->undo();
            ++depth;
        }
        for (int i = 0; i < depth; ++i)
            state->redo();
        return depth;
    }

    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    ParameterHost host;
    pomwick::PatchPublication publication;
    int resets = 0;
    std::unique_ptr<pomwick::ColdControlState> state;
};
