#include "PointerFixture.h"

#include <cmath>

namespace
{
// Zero crossings per second of one channel over a window.
double crossingRate(const std::vector<float>& samples, std::size_t from, std::size_t count, double rate)
{
    int crossings = 0;
    for (std::size_t i = from + 1; i < from + count; ++i)
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f))
            ++crossings;
    return crossings * rate / static_cast<double>(count) / 2.0;
}
} // namespace

// A person draws on the board and holds a note: the sound follows the drawing. The board is drawn
// through the pointer (high on the left half, low on the right), the note is held while the
// processor renders, and each block's pitch is compared with where the instrument read the sketch.
class DrawnSketchSound : public PointerFixture
{
protected:
    struct Take
    {
        double highPitch = 0.0; // mean crossing rate while reading the upper half of the board
        double lowPitch = 0.0;  // ... the lower half
        int high = 0, low = 0;
    };

    void drawStroke(float y, float x0, float x1)
    {
        press({38.0f + 1104.0f * x0, 358.0f + 224.0f * y});
        for (int i = 1; i <= 40; ++i)
            dragTo({38.0f + 1104.0f * (x0 + (x1 - x0) * static_cast<float>(i) / 40.0f), 358.0f + 224.0f * y});
        release();
    }

    Take play()
    {
        constexpr double rate = 48000.0;
        constexpr int block = 480;
        processor->prepareToPlay(rate, block);
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        processor->addNote({pomwick::NoteEvent::noteOn, 57, 0, 1.0f});
        std::vector<float> samples;
        std::vector<float> pointY;
        for (int b = 0; b < 1500; ++b) // 15 s: several passes of the sketch
        {
            buffer.clear();
            processor->processBlock(buffer, midi);
            samples.insert(samples.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
            pointY.push_back(processor->frame().playbackPoint[1]);
        }
        Take take;
        for (std::size_t b = 100; b + 4 < pointY.size(); ++b) // after the attack
        {
            const double pitch = crossingRate(samples, b * block, 4 * block, rate);
            if (pointY[b] < 0.3f && pointY[b + 3] < 0.3f)
            {
                take.highPitch += pitch;
                ++take.high;
            }
            else if (pointY[b] > 0.7f && pointY[b + 3] > 0.7f)
            {
                take.lowPitch += pitch;
                ++take.low;
            }
        }
        if (take.high > 0)
            take.highPitch /= take.high;
        if (take.low > 0)
            take.lowPitch /= take.low;
        return take;
    }
};

TEST_F(DrawnSketchSound, APitchCurveFollowsTheStrokesDrawnOnTheBoard)
{
    pomwick::Sketch empty;
    startWith(empty, true);
    processor->parameter("balance", 0.0f); // all Wave: its pitch is the sketch's
    processor->parameter("sketchAmount", 1.0f);
    processor->parameter("bodyWave", 1.0f);
    processor->parameter("sketchPitch", 1.0f); // the sketch's height bends the Wave's pitch
    processor->parameter("sketchPitchDepth", 7.0f);

    drawStroke(0.15f, 0.02f, 0.48f); // high on the left
    drawStroke(0.85f, 0.52f, 0.98f); // low on the right
    ASSERT_GT(processor->patch().sketch.count, 40);

    const Take take = play();
    ASSERT_GT(take.high, 10);
    ASSERT_GT(take.low, 10);
    // Read high on the board, the note sounds clearly higher than where the stroke is low.
    EXPECT_GT(take.highPitch, take.lowPitch * 1.25) << take.highPitch << " Hz against " << take.lowPitch;
}
