/*
 * Paints the header picture into an image of twice the view's size and hands it to the stage with
 * the world rectangle it covers. A refresh first joins the view's size and framing, the sound's
 * state and the notice into a text key, and stops when the caller's key is already equal.
 * Otherwise it draws the scene part under a scene-to-view transform, then the title and maker line
 * in view coordinates with a scale of their own. The waveform trace is kept between paints and
 * computed again when the patch holds another source.
 */
#include "pomwick/editor/HeaderPlaceholder.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/SceneBlend.h"
#include "pomwick/editor/WaveVoices.h"
#include "pomwick/model/BodySourceChoice.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/sources/Source.h"
#include "pomwick/stage/PaperStageView.h"

#include <cmath>

namespace pomwick::ui
{
namespace
{
// Gives 0 when the history knows no parameter called "balance".
float balanceOf(const control::Observation& o)
{
    const auto index = ControlHistory::parameterIndex("balance");
    return index ? ControlHistory::value(o.snapshot, *index) : 0.0f;
}

juce::String waveName(int id, BodyKind kind)
{
    // Id 1 has two captions, chosen by the body kind, so it is answered before either table is
    // asked.
    if (id == 1)
        return kind == BodyKind::harmonic ? "Pocket Keys" : "Warm";
    // A null caption means that the id is not a legacy one, and the search goes on in the picker's
    // items.
    if (const char* legacy = BodySourceChoice::legacyCaption(id))
        return legacy;
    for (const auto& item : BodySourceChoice::pickerItems())
        if (item.id == id)
            return item.label;
    return "Choose a source";
}

// The first 0.15 s of a source from its onset, as 128 peaks.
strings::Trace traceOf(const Source* source)
{
    if (source == nullptr || source->left.empty())
        return {};
    float peak = 0.0f;
    for (const float v : source->left)
        peak = std::max(peak, std::abs(v));
    for (const float v : source->right)
        peak = std::max(peak, std::abs(v));
    // The onset is the first frame where either channel reaches 5% of the peak of both: with a
    // peak of 0.8 that is 0.04. The right channel may be shorter than the left, or empty, hence
    // its index check. A peak below 1e-9 counts as silence and leaves the onset at 0.
    std::size_t onset = 0;
    if (peak >= 1.0e-9f)
        for (std::size_t i = 0; i < source->left.size(); ++i)
            if (std::abs(source->left[i]) >= 0.05f * peak ||
                (i < source->right.size() && std::abs(source->right[i]) >= 0.05f * peak))
            {
                onset = i;
                break;
            }
    // At 48000 Hz this is 7200 frames. The lower bound of 0 keeps a negative rate out of the
    // conversion to an unsigned count.
    const auto count = static_cast<std::size_t>(std::max(0.0, source->sampleRate * 0.15));
    return strings::trace(source->left, source->right, onset, count);
}
} // namespace

bool HeaderPlaceholder::refresh(stage::PaperStageView& view, const control::Observation& observation,
                                int waveMenuId, const juce::String& notice, juce::String& key)
{
    const auto& patch = observation.snapshot.patch;
    // Whatever the picture depends on has to be part of this key, or a change of it would not be
    // painted. The balance enters with three decimals, so smaller steps may not repaint, and the
    // source enters by its address.
    juce::String k;
    k << view.getWidth() << ":" << view.getHeight() << ":" << view.framing().toString() << ":"
      << juce::String(balanceOf(observation), 3) << ":" << (patch.waveLayer ? 1 : 0) << ":" << waveMenuId
      << ":" << static_cast<int>(patch.bodyKind) << ":"
      << juce::String::toHexString(reinterpret_cast<juce::pointer_sized_int>(patch.source.get())) << ":"
      << notice;
    if (k == key)
        return false;
    // The key is stored even when the view has no area yet. That loses no paint, as the size is
    // part of the key and the first real size changes it.
    key = k;
    const int width = view.getWidth();
    if (width <= 0 || view.getHeight() <= 0)
        return false;

    // The title's scale is 1 at 1180 x 646, follows the tighter side and stops at 1.25: a view of
    // 944 x 646 gives 0.8.
    const float s = std::min(
        1.25f, std::min(static_cast<float>(view.getHeight()) / 646.0f, static_cast<float>(width) / 1180.0f));
    // The image reaches down to the scene header's lower edge, but at least to 113 * s, so that
    // the maker line, which ends at 95 * s, fits when the scene is framed small.
    const float bottom = std::max(view.localPosition({0.0f, 331.28918f}).y, 113.0f * s);
    const int height = std::clamp(static_cast<int>(std::ceil(bottom)), 1, view.getHeight());
    juce::Image image(juce::Image::ARGB, 2 * width, 2 * height, true);
    {
        // The image has two pixels for each view unit; with this scale in place all drawing below
        // can use view units.
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        {
            // Confines the scene transform to this block, since the title below is laid out in
            // view units.
            juce::Graphics::ScopedSaveState saved(g);
            // Puts scene point (16, 12) on world point (0, 98.18814): x becomes 16 * k2 + o.x - 16
            // * k2 = o.x, and y works likewise. k2 is the view length of one scene unit, measured
            // from two points one world unit apart.
            const auto o = view.localPosition({0.0f, 98.18814f});
            const float k2 = (view.localPosition({1.0f, 98.18814f}).x - o.x) / 0.95666665f;
            g.addTransform(juce::AffineTransform(k2, 0.0f, o.x - 16.0f * k2, 0.0f, k2, o.y - 12.0f * k2));
            paintScene(g, observation, waveMenuId, notice);
        }
        if (s > 0.0f)
        {
            const auto titleFont = PaperStyle::font(51.0f * s);
            // The measured width places the "!" right behind the title, as it is drawn separately
            // in the accent colour.
            const float titleWidth = std::ceil(titleFont.getStringWidthFloat("Pomwick Tumblet"));
            g.setFont(titleFont);
            g.setColour(PaperStyle::ink);
            g.drawText("Pomwick Tumblet", juce::Rectangle<float>{36.0f * s, 18.0f * s, titleWidth, 57.0f * s},
                       juce::Justification::centredLeft, true);
            g.setColour(PaperStyle::accent);
            g.drawText(
                "!",
                juce::Rectangle<float>{36.0f * s + titleWidth + 4.0f * s, 18.0f * s, 20.0f * s, 57.0f * s},
                juce::Justification::centredLeft, true);
            g.setColour(PaperStyle::muted);
            g.setFont(PaperStyle::font(PaperMetrics::Text::value).withHeight(14.0f * s));
            g.drawText("by Ovelkin Studios",
                       juce::Rectangle<float>{36.0f * s, 77.0f * s, 250.0f * s, 18.0f * s},
                       juce::Justification::centredLeft, true);
        }
    }
    // The corners are taken in view units, not in the image's doubled pixels, so the stage shows
    // the image at its intended size.
    const auto topLeft = view.worldPosition({0.0f, 0.0f});
    const auto bottomRight = view.worldPosition({static_cast<float>(width), static_cast<float>(height)});
    view.updateHeader(image, juce::Rectangle<float>::leftTopRightBottom(topLeft.x, topLeft.y, bottomRight.x,
                                                                        bottomRight.y));
    return true;
}

void HeaderPlaceholder::paintScene(juce::Graphics& g, const control::Observation& observation, int waveMenuId,
                                   const juce::String& notice)
{
    const auto& patch = observation.snapshot.patch;
    // Holding the traced source keeps it alive, so a new source cannot get the same address and be
    // mistaken for it.
    if (patch.source != tracedSource)
    {
        tracedSource = patch.source;
        trace = traceOf(patch.source.get());
    }
    SceneBlend blend;
    blend.waveLayer = patch.waveLayer;
    blend.objectShare = balanceOf(observation);
    blend.trace = &trace;
    blend.voice = voiceFor(waveMenuId, patch.bodyKind);
    blend.paint(g);

    g.setFont(PaperStyle::font(28.0f));
    g.setColour(PaperStyle::ink);
    const juce::String objectName =
        patch.source != nullptr ? juce::String(patch.source->name) : "Choose a sound";
    g.drawText(objectName, juce::Rectangle<float>{157.0f, 93.5f, 170.0f, 35.0f}, juce::Justification::centred,
               true);
    g.setColour(PaperStyle::ink.withMultipliedAlpha(patch.waveLayer ? 1.0f : 0.5f));
    g.drawText(waveName(waveMenuId, patch.bodyKind), juce::Rectangle<float>{1000.0f, 93.5f, 170.0f, 35.0f},
               juce::Justification::centred, true);
    // The rectangle has the same numbers as HeaderFeedback::area; the two have to move together.
    if (notice.isNotEmpty())
    {
        g.setColour(PaperStyle::muted);
        g.setFont(PaperStyle::font(PaperMetrics::Text::notePrint));
        g.drawText(notice, juce::Rectangle<float>{370.0f, 76.0f, 430.0f, 18.0f},
                   juce::Justification::centredLeft, true);
    }
}
} // namespace pomwick::ui
