#pragma once

#include <atomic>
#include <cstdint>

namespace pomwick
{
// A sequence lock with any number of writers. Message-side code that changes several parameters,
// and perhaps the published sound, as one change does so inside a writer section; the audio thread
// copies the parameter values only while no writer is inside and the word did not move meanwhile.
//
// Bits 0..15 count the writers inside, bits 16..63 are the generation. The generation steps when
// the first writer enters and when the last one leaves, so it is odd exactly while a writer is in.
class AdoptionEpoch
{
public:
    static constexpr std::uint64_t writerMask = 0xFFFF;
    static constexpr std::uint64_t generationStep = 0x10000;

    void enter() noexcept;
    // Returns the word as it was before the exit.
    std::uint64_t exit() noexcept;

    // True when the calling thread itself is inside a writer section of this epoch, so code that
    // would wait for the writers to leave must not wait for itself.
    bool heldByCurrentThread() const noexcept;

    std::uint64_t load() const noexcept { return word.load(); }
    static std::uint64_t writers(std::uint64_t w) noexcept { return w & writerMask; }
    static std::uint64_t generation(std::uint64_t w) noexcept { return w >> 16; }

    // The per-thread bookkeeping of an entry; `enter` does it first.
    void noteEntered() const noexcept;

    // Scoped writer section; exits also when an exception leaves the scope.
    class Section
    {
    public:
        explicit Section(AdoptionEpoch& e) noexcept : epoch(e) { epoch.enter(); }
        ~Section() { epoch.exit(); }
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

    private:
        AdoptionEpoch& epoch;
    };

private:
    struct Held
    {
        const AdoptionEpoch* epoch = nullptr;
        std::int32_t count = 0;
    };
    static Held* held() noexcept; // the calling thread's table of 8 records
    static std::int32_t& overflow() noexcept;
    void noteExited() const noexcept;

    std::atomic<std::uint64_t> word{0};
};
} // namespace pomwick
