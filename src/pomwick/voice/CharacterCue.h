#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace pomwick
{
// The mascot's call: two short vocal calls synthesised once into tables and read at the output rate,
// mixed into the finished output with headroom. A new call cuts in over the sounding one, which fades
// out in 12 ms; calls that are still fading when yet another comes keep fading too, so quick repeated
// clicks never cut a call off. Audio thread only after construction: no allocation, no locks.
class CharacterCue
{
public:
    static constexpr std::size_t tableLength = 40800; // 0.85 s at 48 kHz
    static constexpr double tableRate = 48000.0;

    // The two calls, synthesised once per process and shared by every cue.
    struct Tables
    {
        std::vector<float> shortCall, longCall;
    };
    // Synthesises them on first use (on whichever thread asks first; the others wait). Never on the
    // audio thread.
    static const Tables& sharedTables();

    // With the shared tables, synthesising them if no cue has yet.
    CharacterCue();
    // Without tables until `useTables`: silent, and triggers are ignored.
    struct WithoutTables
    {
    };
    explicit CharacterCue(WithoutTables) {}
    // Not while the audio thread renders.
    void useTables(const Tables& shared) { tables = &shared; }

    void prepare(double sampleRate);
    // Restarts the call: the long one for the variant, else the short one.
    void trigger(bool variant);
    void silence();
    // Adds the calls into both channels at `level` ("output").
    void render(float* left, float* right, int count, float level);

    // Empty without tables.
    const std::vector<float>& table(bool variant) const;
    // The current call's read position in table samples; `tableLength` once it has ended.
    double position() const { return current.position; }
    bool sounding() const;

private:
    struct Call
    {
        const std::vector<float>* table = nullptr;
        double position = static_cast<double>(tableLength);
        float fade = 0.0f;
    };
    // Calls cut off by a newer one and still fading out.
    static constexpr std::size_t fadingSlots = 8;

    static float read(const Call& call);

    const Tables* tables = nullptr;
    Call current;
    std::array<Call, fadingSlots> fading{};
    double rate = tableRate;
};
} // namespace pomwick
