#include "pomwick/core/SeedSequence.h"

#include <juce_core/juce_core.h>

#include <random>

namespace pomwick
{
std::uint64_t SeedSequence::next()
{
    constexpr std::uint64_t step = 0x9E3779B97F4A7C15ull;
    if (word.load() == 0)
    {
        std::uint64_t start = 0;
        try
        {
            std::random_device device("/dev/urandom");
            const std::uint64_t a = device();
            const std::uint64_t b = device();
            start = ((a << 32) | b) ^ 1u;
        }
        catch (const std::exception&)
        {
            // Without the device the sequence still has to start somewhere different on every run.
            start = static_cast<std::uint64_t>(juce::Time::getHighResolutionTicks()) ^
                    static_cast<std::uint64_t>(juce::Random::getSystemRandom().nextInt64()) ^ 1u;
        }
        std::uint64_t expected = 0;
        word.compare_exchange_strong(expected, start); // a concurrent first caller's value wins
    }
    return word.fetch_add(step);
}
} // namespace pomwick
