#pragma once

namespace ovk::audio
{
// Static gain curve of a downward compressor: how many dB a level above the threshold loses.
class KneeShaper
{
public:
    enum class KneeType
    {
        // Quadratic blend of width `kneeWidth` centred on the threshold.
        quadratic,
        // No blend: the ratio applies from the threshold up.
        hard,
    };

    void setKneeType(KneeType type) { kneeType = type; }
    void setKneeWidth(float widthDb) { width = widthDb; }
    KneeType type() const { return kneeType; }
    float kneeWidth() const { return width; }

    // Gain change in dB for a level, 0 or negative.
    float calculateGR(float levelDb, float thresholdDb, float ratio) const;

private:
    KneeType kneeType = KneeType::quadratic;
    float width = 6.0f;
};
} // namespace ovk::audio
