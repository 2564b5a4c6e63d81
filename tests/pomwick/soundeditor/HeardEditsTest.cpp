#include "SoundPanelFixture.h"

#include "pomwick_test/FrequencyAnalysis.h"
#include "pomwick_test/SignalMeasures.h"

#include <cmath>

namespace
{
using pomwick::ui::BoundaryHandle;
using pomwick::ui::SoundPanel;

// Edits made through the panel's controls reach the sound: the processor's output changes as the
// parameter says.
class HeardEdits : public SoundPanelFixture
{
protected:
    HeardEdits()
    {
        prepare();
        auto patch = processor->patch();
        patch.waveLayer = true;
        processor->publish(patch, 0, false);
        panel->updateVisibility();
    }

    // A one-shot edit through a bound slider, as typing a value does.
    void setSlider(const char* parameterId, double v)
    {
        auto* slider = find<juce::Slider>(parameterId);
        ASSERT_NE(slider, nullptr) << parameterId;
        slider->setValue(v, juce::sendNotificationSync);
    }

    static double rms(const std::vector<float>& x, std::size_t from, std::size_t to)
    {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += static_cast<double>(x[i]) * static_cast<double>(x[i]);
        return std::sqrt(sum / static_cast<double>(to - from));
    }

    // The last moment the signal is above -50 dBFS, in seconds.
    static double lastSound(const std::vector<float>& x)
    {
        for (std::size_t i = x.size(); i-- > 0;)
            if (std::abs(x[i]) > 0.00316f)
                return static_cast<double>(i) / 48000.0;
        return 0.0;
    }
};

TEST_F(HeardEdits, OctaveFromTheWavePageRaisesThePitchAnOctave)
{
    set("balance", 0.0f); // Wave only
    chooseSource(3);      // Sine
    const auto before = render(57, 1.0, 1.0);
    pomwick::test::FrequencyAnalysis a(std::vector<float>(before.begin() + 9600, before.end()), 48000.0);
    EXPECT_NEAR(a.peakFrequency(50.0, 2000.0), 220.0, 6.0);
    setSlider("bodyOctave", 1.0);
    EXPECT_FLOAT_EQ(value("bodyOctave"), 1.0f);
    const auto after = render(57, 1.0, 1.0);
    pomwick::test::FrequencyAnalysis b(std::vector<float>(after.begin() + 9600, after.end()), 48000.0);
    EXPECT_NEAR(b.peakFrequency(50.0, 2000.0), 440.0, 6.0);
    // The preview heard the same change.
    pomwick::test::FrequencyAnalysis preview(
        std::vector<float>(panel->wavePreview.begin(), panel->wavePreview.end()), 48000.0);
    EXPECT_NEAR(preview.peakFrequency(50.0, 2000.0), 440.0, 100.0);
}

TEST_F(HeardEdits, ThePreviewMatchesTheVoicesOwnOutput)
{
    set("balance", 0.0f);
    for (const int item : {11, 12, 14})
    {
        chooseSource(item);
        const auto heard = render(57, 0.5, 0.5);
        // Harmonic levels relative to the fundamental, in the note and in the preview.
        std::vector<float> preview(panel->wavePreview.begin(), panel->wavePreview.end());
        const double heardBase = pomwick::test::dftMagnitude(heard, 220.0, 48000.0, 4800, 4800);
        const double previewBase = pomwick::test::dftMagnitude(preview, 220.0, 48000.0, 0, 436);
        ASSERT_GT(heardBase, 1e-4);
        for (const double harmonic : {2.0, 3.0, 5.0})
        {
            const double h =
                pomwick::test::dftMagnitude(heard, 220.0 * harmonic, 48000.0, 4800, 4800) / heardBase;
            const double p =
                pomwick::test::dftMagnitude(preview, 220.0 * harmonic, 48000.0, 0, 436) / previewBase;
            const double heardDb = 20.0 * std::log10(h + 1e-6);
            const double previewDb = 20.0 * std::log10(p + 1e-6);
            // A harmonic the note lacks is lost in the short preview's leakage: both are faint.
            if (heardDb < -40.0)
                EXPECT_LT(previewDb, -40.0) << "item " << item << " harmonic " << harmonic;
            else
                EXPECT_NEAR(heardDb, previewDb, 3.0) << "item " << item << " harmonic " << harmonic;
        }
    }
}

TEST_F(HeardEdits, GainFromTheTuningViewLowersTheObject)
{
    set("balance", 1.0f); // Object only
    const auto before = render(60, 0.6, 0.6);
    panel->select(SoundPanel::Tab::object);
    setSlider("sampleGain", -12.0);
    EXPECT_NEAR(value("sampleGain"), -12.0f, 1e-4f);
    // The gain belongs to the region, which the Field switched on; notes use it once it is ready.
    EXPECT_FLOAT_EQ(value("sampleRegion"), 1.0f);
    processor->controlState().awaitRegionSettled();
    const auto after = render(60, 0.6, 0.6);
    const double ratio = rms(after, 2400, 24000) / rms(before, 2400, 24000);
    EXPECT_NEAR(20.0 * std::log10(ratio), -12.0, 1.5);
}

TEST_F(HeardEdits, DraggingEndShortensWhatThePlayedRegionLasts)
{
    set("balance", 1.0f);
    set("objectLoop", 0);
    set("samplePlayback", 1); // Complete action: the whole region plays, however short the key
    panel->select(SoundPanel::Tab::object);
    const auto whole = render(60, 4.0, 0.05);
    auto* end = find<BoundaryHandle>("sample-end-handle");
    const auto c = end->getLocalBounds().getCentre().toFloat();
    const float plot = static_cast<float>(panel->waveformBounds.getWidth() - 44);
    drag(*end, c, {{-0.5f * plot, 0.0f}});
    EXPECT_NEAR(value("sampleEnd"), 50.0f, 0.2f);
    EXPECT_FLOAT_EQ(value("sampleRegion"), 1.0f);
    processor->controlState().awaitRegionSettled();
    const auto half = render(60, 4.0, 0.05);
    EXPECT_LT(lastSound(half), lastSound(whole) * 0.75) << lastSound(half) << " of " << lastSound(whole);
}
} // namespace
