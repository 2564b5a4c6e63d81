#pragma once

#include "ovk/audio/RingClearing.h"

#include <array>
#include <cstddef>
#include <vector>

namespace ovk::audio
{

// A stereo plate: band-limited mono input, pre-delay, four allpass diffusers and two banks of four
// damped comb lines whose feedback gains are set so that every line falls 60 dB in the decay time.
// All lines are fixed 8192-sample rings allocated by the constructor; processing never allocates.
class PlateReverb
{
public:
    static constexpr int lineSize = 8192;

    PlateReverb();

    // Settings take effect at the next updateCoefficients().
    void setSampleRate(float rate) noexcept { sampleRate = rate; }
    void setType(int value) noexcept { type = value; }
    void setDecay(float value) noexcept { decay = value; }
    void setPreDelay(float milliseconds) noexcept { preDelayMs = milliseconds; }
    void setDamping(float value) noexcept { damping = value; }
    void setBandwidth(float value) noexcept { bandwidth = value; }
    void setDiffusion(float value) noexcept { diffusion = value; }
    void setModulationDepth(float value) noexcept { modulationDepth = value; }
    void setLowCut(float hertz) noexcept { lowCut = hertz; }
    void setHighCut(float hertz) noexcept { highCut = hertz; }
    void setWidth(float value) noexcept { width = value; }
    void setMix(float value) noexcept { mix = value; }

    float decayValue() const noexcept { return decay; }
    // Decay time in seconds of the tank, as the coefficients were last computed.
    float decaySeconds() const noexcept { return decayMs * 0.001f; }

    void updateCoefficients() noexcept;
    // Zeroes the state and what was written since the last clear.
    void clear() noexcept;
    void process(float inLeft, float inRight, float& outLeft, float& outRight) noexcept;
    // process() for `count` successive samples.
    void processRun(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                    int count) noexcept;
    // True when the lines and the filters hold only +0: silence in then comes out as silence.
    bool holdsSilence() const noexcept;
    // What process() does over `count` silent samples while holdsSilence(): the positions and the
    // modulation move on, and the lines take the silence.
    void rest(int count) noexcept;

private:
    static constexpr int mask = lineSize - 1;
    static constexpr int diffuserCount = 4;
    static constexpr int tankCount = 8;

    float* line(int index) noexcept { return memory.data() + static_cast<size_t>(index) * lineSize; }
    int tankLength(int index, float phaseOffset, double phase) const noexcept;
    // What one sample moves.
    struct Moving
    {
        float& bandwidth;
        std::array<float, tankCount>& damped;
        std::array<float, 2>& lowCut;
        std::array<float, 2>& highCut;
        double& phase;
        int& at;
        int& preDelayAt;
    };
    void step(Moving m, float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

    float sampleRate = 44100.0f;
    int type = 0;
    float decay = 0.5f;
    float preDelayMs = 20.0f;
    float damping = 0.5f;
    float bandwidth = 0.9f;
    float diffusion = 0.7f;
    float modulationDepth = 0.2f;
    float lowCut = 80.0f;
    float highCut = 8000.0f;
    float width = 1.0f;
    float mix = 0.3f;

    // Line 0 is the pre-delay, 1..4 the diffusers, 5..12 the two tank banks.
    std::vector<float> memory;
    int preDelayPosition = 0;
    int position = 0;
    // Every line is written once a sample, so one count serves them all.
    RingClearing uncleared;
    float bandwidthState = 0.0f;
    std::array<float, tankCount> dampingStates{};
    std::array<float, 2> lowCutStates{};
    std::array<float, 2> highCutStates{};
    double modulationPhase = 0.0;

    int preDelaySamples = 0;
    float bandwidthCoefficient = 1.0f;
    std::array<int, diffuserCount> diffuserLengths{1, 1, 1, 1};
    float diffuserCoefficient = 0.71f;
    std::array<int, tankCount> tankLengths{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<float, 4> feedbackGains{};
    std::array<float, 4> tapGains{0.3f, 0.28f, 0.25f, 0.22f};
    float dampingCoefficient = 0.0f;
    float lowCutCoefficient = 0.0f;
    float highCutCoefficient = 1.0f;
    float modulationRate = 0.7f;
    float decayMs = 4250.0f;
};

} // namespace ovk::audio
