/*
 * Gives every parameter write a number from one growing counter and remembers the latest number
 * for each parameter index. A writer that keeps its number can later ask whether its write is
 * still the latest, and writeAll relies on this to undo an interrupted batch without touching
 * newer values.
 */
#include "pomwick/core/StampedWrites.h"

namespace pomwick
{
StampedWrites::StampedWrites(int count)
    : lastWrite(std::make_unique<std::atomic<std::uint64_t>[]>(static_cast<std::size_t>(std::max(count, 0)))),
      parameterCount(count)
{
}

std::uint64_t StampedWrites::write(juce::RangedAudioParameter& p, float value)
{
    return writeNormalised(p, p.convertTo0to1(value));
}

std::uint64_t StampedWrites::writeNormalised(juce::RangedAudioParameter& p, float normalised)
{
    // Stamped before the write: whatever host listeners write during it is newer.
    const auto stamp = ++serial;
    // A parameter outside the table is still written, but lastWrittenBy then answers false for it.
    if (const int index = p.getParameterIndex(); index >= 0 && index < parameterCount)
        lastWrite[static_cast<std::size_t>(index)].store(stamp);
    p.setValueNotifyingHost(normalised);
    return stamp;
}

bool StampedWrites::lastWrittenBy(const juce::RangedAudioParameter& p, std::uint64_t stamp) const
{
    const int index = p.getParameterIndex();
    return index >= 0 && index < parameterCount && lastWrite[static_cast<std::size_t>(index)].load() == stamp;
}

bool StampedWrites::writeAll(juce::AudioProcessorValueTreeState& tree, const std::vector<Value>& values,
                             const std::function<bool()>& superseded)
{
    struct Written
    {
        juce::RangedAudioParameter* parameter;
        float before, after; // normalised
        std::uint64_t stamp;
    };
    std::vector<Written> written;
    written.reserve(values.size());
    bool interrupted = false;
    for (const auto& v : values)
    {
        if ((interrupted = superseded()))
            break;
        auto* p = v.id != nullptr ? tree.getParameter(v.id) : nullptr;
        if (p == nullptr)
            continue;
        const float old = p->getValue();
        const auto stamp = write(*p, v.value);
        // The value is read back, not computed, so the later comparison uses what the parameter
        // really held after the write.
        written.push_back({p, old, p->getValue(), stamp});
    }
    // The second call catches a change that arrived during the last write.
    if (!interrupted && !superseded())
        return true;
    for (auto w = written.rbegin(); w != written.rend(); ++w)
        if (lastWrittenBy(*w->parameter, w->stamp) && w->parameter->getValue() == w->after)
            writeNormalised(*w->parameter, w->before);
    return false;
}
} // namespace pomwick
