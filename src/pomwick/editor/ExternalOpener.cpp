#include "pomwick/editor/ExternalOpener.h"

#include "pomwick/editor/MenuTexts.h"

#include <memory>
#include <vector>

namespace pomwick::ui
{
ExternalOpener systemOpener()
{
    return [](const juce::String& target)
    {
        // The openers started are kept until they have ended, so that asking whether one runs reaps it.
        static std::vector<std::unique_ptr<juce::ChildProcess>> started;
        std::erase_if(started, [](const auto& p) { return !p->isRunning(); });
        auto process = std::make_unique<juce::ChildProcess>();
        if (!process->start(juce::StringArray{"xdg-open", target}, 0))
            return false;
        started.push_back(std::move(process));
        return true;
    };
}

juce::String openForUser(const ExternalOpener& opener, const juce::String& target,
                         const juce::String& started)
{
    if (opener && opener(target))
        return started;
    return texts::couldNotOpen + target;
}
} // namespace pomwick::ui
