/*
 * Paints a material card as layers over a square picture, with positions given as fractions of the
 * square's side so that the face scales as a whole. Pictures and glyph paths come from one shared
 * Resources object, built on first use and indexed by module kind and model. FxModuleCard places
 * its child buttons by the same fractions, so the two must be changed together.
 */
#include "pomwick/soundeditor/FxMaterialCard.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/soundeditor/EffectsLook.h"
#include "pomwick/soundeditor/MaterialFaces.h"

#include <PomwickFxAssets.h>

#include <algorithm>

namespace pomwick::ui
{
namespace
{
// Clamping keeps a kind outside 0..7 from indexing past the eight entries of the tables.
std::size_t kindIndex(fx::Module kind)
{
    return static_cast<std::size_t>(std::clamp(static_cast<int>(kind), 0, 7));
}
} // namespace

FxMaterialCard::Resources::Resources()
{
    for (std::size_t i = 0; i < material::faces.size(); ++i)
    {
        const auto& face = material::faces[i];
        int size = 0;
        // A picture that is missing or does not decode leaves a null image, which draw() answers
        // with a placeholder. The glyphs are parsed regardless, because the plain chips use them
        // without the picture.
        if (const auto* data = PomwickFxAssets::getNamedResource(face.image, size);
            data != nullptr && size > 0)
        {
            images[i] = juce::ImageFileFormat::loadFrom(data, static_cast<std::size_t>(size));
            if (images[i].isValid())
            {
                // juce::Image objects share their pixels when assigned, so without createCopy()
                // the desaturation would also turn the enabled picture grey.
                faded[i] = images[i].createCopy();
                faded[i].desaturate();
            }
        }
        for (std::size_t m = 0; m < 3; ++m)
            glyphs[i][m] = juce::Drawable::parseSVGPath(juce::String(face.glyphs[m]));
    }
}

FxMaterialCard::Resources& FxMaterialCard::resources()
{
    // Built on the first call, which therefore pays for all decoding and parsing; later calls
    // return the same object.
    static Resources shared;
    return shared;
}

juce::Colour FxMaterialCard::colour(const char* text)
{
    const juce::String hex = juce::String(text).substring(1);
    // The mask drops anything above 24 bits and the OR sets full alpha: "#304044" becomes
    // 0xff304044.
    return juce::Colour(static_cast<juce::uint32>(0xff000000u | (hex.getHexValue32() & 0xffffffu)));
}

juce::Rectangle<float> FxMaterialCard::square(juce::Rectangle<float> area)
{
    const float s = std::min(area.getWidth(), area.getHeight());
    return juce::Rectangle<float>(s, s).withCentre(area.getCentre());
}

const juce::Path& FxMaterialCard::glyph(fx::Module kind, int modelIndex)
{
    return resources().glyphs[kindIndex(kind)][static_cast<std::size_t>(std::clamp(modelIndex, 0, 2))];
}

void FxMaterialCard::inkText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                             float size, juce::Colour c)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(PaperStyle::font(size), text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath(path);
    if (path.isEmpty())
        return;
    // Centres the visible outline, not the font's line box, so the baseline shifts with the
    // letters: a word with descenders sits slightly higher than one without. Blank text has no
    // outline and has already returned.
    const auto b = path.getBounds();
    g.setColour(c);
    g.fillPath(path, juce::AffineTransform::translation(area.getCentreX() - b.getCentreX(),
                                                        area.getCentreY() - b.getCentreY()));
}

void FxMaterialCard::draw(juce::Graphics& g, fx::Module kind, juce::Rectangle<float> area, int modelIndex,
                          const juce::String& caption, int instanceNumber, bool enabled, bool /*selected*/)
{
    auto& res = resources();
    const auto index = kindIndex(kind);
    const auto& face = material::faces[index];
    const auto sq = square(area);
    // k scales font sizes and stroke widths, which are given for a 154 px square: at 77 px the 16
    // px label is drawn at 8 px.
    const float s = sq.getWidth(), x0 = sq.getX(), y0 = sq.getY(), k = s / 154.0f;

    if (!res.images[index].isValid())
    {
        g.setColour(PaperStyle::controlFace);
        g.fillRoundedRectangle(x0 + 5.0f, y0 + 5.0f, std::max(0.0f, s - 10.0f), std::max(0.0f, s - 10.0f),
                               8.0f);
        inkText(g, unavailable, sq, 12.0f, PaperStyle::ink);
        return;
    }

    const float a = enabled ? 1.0f : EffectsLook::bypassedAlpha;
    // A bypassed card uses the grey picture at 0.6 opacity, while its label and caption fade by
    // the lower bypassedAlpha. Opacity is reset afterwards so that it does not carry over.
    g.setOpacity(enabled ? 1.0f : 0.6f);
    g.drawImage(enabled ? res.images[index] : res.faded[index], sq);
    g.setOpacity(1.0f);

    const auto labelColour = labelInk.withMultipliedAlpha(a);
    inkText(g, face.label, {x0 + face.labelX * s, y0 + face.labelY * s, face.labelWidth * s, 0.12f * s},
            16.0f * k, labelColour);

    if (const auto& path = glyph(kind, modelIndex); !path.isEmpty())
    {
        const auto b = path.getBounds();
        // One scale serves every glyph, so their relative sizes are kept instead of each being
        // stretched to the box. At 154 px it is the smaller of 1.095 and 1.687.
        const float scale = std::min(0.32f * s / 45.0f, 0.46f * s / 42.0f);
        const juce::Rectangle<float> box(x0 + 0.27f * s, y0 + 0.35f * s, 0.32f * s, 0.46f * s);
        g.setColour(enabled ? colour(face.ink) : PaperStyle::muted.withAlpha(0.35f));
        g.strokePath(
            path, juce::PathStrokeType(2.8f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
            juce::AffineTransform::translation(-b.getCentreX(), -b.getCentreY())
                .scaled(scale)
                .translated(box.getCentreX(), box.getCentreY()));
    }

    // These fractions match the disclosure's bounds in FxModuleCard::resized(), which makes the
    // whole plate clickable.
    const juce::Rectangle<float> plate(x0 + 0.12f * s, y0 + 0.72f * s, 0.76f * s, 0.11f * s);
    g.setColour(enabled ? plateOn : plateOff);
    g.fillRoundedRectangle(plate, 3.0f);
    g.setColour(plateEdge);
    g.drawRoundedRectangle(plate, 3.0f, 0.6f);
    inkText(g, caption, {x0 + 0.24f * s, y0 + 0.72f * s, 0.52f * s, 0.11f * s}, 12.0f * k, labelColour);

    // Zero or less means that no number is shown.
    if (instanceNumber > 0)
        inkText(g, juce::String(instanceNumber), {x0 + 0.08f * s, y0 + 0.55f * s, 0.11f * s, 0.12f * s},
                15.0f * k, enabled ? colour(face.ink) : PaperStyle::muted.withAlpha(0.45f));
}

void FxMaterialCard::drawSwitch(juce::Graphics& g, fx::Module kind, juce::Rectangle<float> area, bool on)
{
    const auto& face = material::faces[kindIndex(kind)];
    const float cx = area.getCentreX(), cy = area.getCentreY();
    const auto outline = on ? colour(face.edge) : trackEdgeOff;
    const juce::Rectangle<float> track(cx - 9.0f, cy - 4.0f, 18.0f, 8.0f);
    g.setColour(on ? colour(face.face) : trackOff);
    g.fillRoundedRectangle(track, 4.0f);
    g.setColour(outline);
    g.drawRoundedRectangle(track, 4.0f, 1.0f);
    // The switch has a fixed size, whatever the area. The 8 px knob's centre moves 4 px to either
    // side, so it stays 1 px inside the 18 px track's end.
    const juce::Rectangle<float> knob(cx + (on ? 4.0f : -4.0f) - 4.0f, cy - 4.0f, 8.0f, 8.0f);
    g.setColour(on ? knobOn : knobOff);
    g.fillEllipse(knob);
    g.setColour(outline);
    g.drawEllipse(knob, 1.0f);
}
} // namespace pomwick::ui
