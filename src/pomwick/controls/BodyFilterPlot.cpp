/*
 * Draws a filter's response over a grid, with frequency on a logarithmic axis from 20 Hz to 20 kHz
 * and level on a linear one from +12 dB down to -48 dB. The mapping functions turn frequencies and
 * levels into fractions of the plot, measured from its left and top edges, so that grid and curves
 * line up. `paint` draws the grid, the labels and the response it is given, then, if the filter is
 * enabled and a cutoff is passed, a dashed curve from `idealResponse`. The handle is painted
 * separately, around a centre the caller supplies.
 */
#include "pomwick/controls/BodyFilterPlot.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/WorkshopSurface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick::ui
{
namespace
{
const juce::Colour gridColour{0xff527b86};
const juce::Colour inkColour{0xff405748};

float levelOf(float db)
{
    // Unlike `levelToY` this stays within 0 to 1: +12 dB and above give 0, 0 dB gives 0.2, and -48
    // dB and below, even minus infinity, give 1.
    return db < -48.0f ? 1.0f : (12.0f - std::min(db, 12.0f)) / 60.0f;
}

juce::Path responsePath(juce::Rectangle<float> plot, const BodyFilterPlot::Response& db)
{
    juce::Path path;
    for (int i = 0; i < BodyFilterPlot::points; ++i)
    {
        // Point 127 falls on the right edge. The spacing has to match `frequency`, or the curve
        // would drift against the grid.
        const float x = plot.getX() + static_cast<float>(i) * plot.getWidth() / 127.0f;
        const float y = plot.getY() + levelOf(db[static_cast<std::size_t>(i)]) * plot.getHeight();
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}
} // namespace

double BodyFilterPlot::frequency(int i)
{
    // Equal steps are equal ratios, about 1.056 each: index 0 is 20 Hz and index 127 is 20 kHz.
    return 20.0 * std::pow(1000.0, static_cast<double>(i) / 127.0);
}

double BodyFilterPlot::cutoffToX(double hz)
{
    // The inverse of the scale in `frequency`: 20 Hz gives 0, 200 Hz a third and 20 kHz 1. The
    // frequency must be above zero, and values outside the range give fractions outside 0 to 1.
    return std::log(hz / 20.0) / std::log(1000.0);
}

double BodyFilterPlot::levelToY(double db)
{
    return (12.0 - db) / 60.0;
}

double BodyFilterPlot::resonanceToY(double q)
{
    // At its cutoff the ideal curve has a gain equal to the resonance, so this height lies on that
    // curve: 1 is 0 dB and gives 0.2, 2 is about 6 dB and gives 0.1.
    return levelToY(20.0 * std::log10(q));
}

BodyFilterPlot::Response BodyFilterPlot::idealResponse(double cutoffHz, double resonance)
{
    // The limits keep the tangent below positive and finite, as 20 kHz is still under half of the
    // 48 kHz rate.
    const double fc = std::clamp(cutoffHz, 20.0, 20000.0);
    const double q = std::clamp(resonance, 0.5, 4.0);
    const double k = std::tan(std::numbers::pi * fc / 48000.0);
    Response out{};
    for (int i = 0; i < points; ++i)
    {
        // The ratio of the two tangents is the frequency relative to the cutoff as a
        // bilinear-transform filter at 48 kHz sees it. It is 1 at the cutoff, where the magnitude
        // below becomes exactly `q`; far below the cutoff it nears 0 and the level nears 0 dB.
        const double t = std::tan(std::numbers::pi * frequency(i) / 48000.0) / k;
        const double m = 1.0 / std::sqrt((1.0 - t * t) * (1.0 - t * t) + (t / q) * (t / q));
        // The floor of 1e-9, or -180 dB, keeps the logarithm finite.
        out[static_cast<std::size_t>(i)] = static_cast<float>(20.0 * std::log10(std::max(m, 1e-9)));
    }
    return out;
}

void BodyFilterPlot::paint(juce::Graphics& g, juce::Rectangle<float> area, const Response& responseDb,
                           bool enabled, double resonance, std::optional<float> cutoff)
{
    // The margins leave 30 on the left for the level labels and 24 below for the frequencies. A
    // very small area gives an empty plot, not a negative size.
    const juce::Rectangle<float> plot(area.getX() + 30.0f, area.getY() + 39.0f,
                                      std::max(0.0f, area.getWidth() - 44.0f),
                                      std::max(0.0f, area.getHeight() - 63.0f));
    const auto xOf = [&](double f)
    { return std::round(plot.getX() + static_cast<float>(cutoffToX(f)) * plot.getWidth()); };

    for (const double decade : {10.0, 100.0, 1000.0, 10000.0})
        for (int multiplier = 1; multiplier <= 9; ++multiplier)
        {
            const double f = multiplier * decade;
            // Of the first decade 10 Hz is dropped, and of the last only 10 and 20 kHz remain.
            if (f < 20.0 || f > 20000.0)
                continue;
            const float x = xOf(f);
            g.setColour(gridColour.withAlpha(multiplier == 1 ? 0.32f : 0.1f));
            g.drawLine(x, plot.getY(), x, plot.getBottom());
        }
    for (int d = -48; d <= 12; d += 6)
    {
        const float y = std::round(plot.getY() + static_cast<float>(levelToY(d)) * plot.getHeight());
        // Lines at multiples of 12 dB are stronger because they carry the labels, and the one at 0
        // dB is the strongest.
        g.setColour(gridColour.withAlpha(d == 0 ? 0.5f : d % 12 == 0 ? 0.32f : 0.12f));
        g.drawLine(plot.getX(), y, plot.getRight(), y);
    }

    g.setColour(inkColour);
    g.setFont(PaperStyle::font(12.0f));
    const char* levels[] = {"+12", "0", "-12", "-24", "-36", "-48"};
    for (int i = 0; i < 6; ++i)
    {
        // Labels are 12 dB apart on a 60 dB scale, hence a fifth of the height each.
        const float line = plot.getY() + static_cast<float>(i) * 0.2f * plot.getHeight();
        g.drawText(levels[i],
                   juce::Rectangle<int>(static_cast<int>(area.getX()), static_cast<int>(line - 7.0f), 25, 14),
                   juce::Justification::centredRight, true);
    }
    const char* frequencies[] = {"20 Hz", "100 Hz", "1k Hz", "10k Hz", "20k Hz"};
    // The same scale as `cutoffToX`, with the division by 20 Hz already done: 100 Hz is 5, 1 kHz
    // is 50 and 10 kHz is 500.
    const double positions[] = {0.0, std::log(5.0) / std::log(1000.0), std::log(50.0) / std::log(1000.0),
                                std::log(500.0) / std::log(1000.0), 1.0};
    for (int i = 0; i < 5; ++i)
    {
        const float at = plot.getX() + static_cast<float>(positions[i]) * plot.getWidth() - 24.0f;
        // Keeps the 48-wide label inside the plot. With a plot from 30 to 330, the last label
        // would start at 306 and is moved back to 282; its right alignment then puts the text's
        // end under the last line.
        const float left = std::max(plot.getX(), std::min(at, plot.getRight() - 48.0f));
        const auto justification = i == 0   ? juce::Justification::centredLeft
                                   : i == 4 ? juce::Justification::centredRight
                                            : juce::Justification::centred;
        g.drawText(
            frequencies[i],
            juce::Rectangle<int>(static_cast<int>(left), static_cast<int>(plot.getBottom() + 4.0f), 48, 15),
            justification, true);
    }
    g.setFont(PaperStyle::font(10.0f));
    g.drawText(enabled ? "dB / 48 kHz response" : "Bypassed / enable to edit",
               juce::Rectangle<float>(plot.getX(), plot.getY() - 13.0f, plot.getWidth(), 12.0f),
               juce::Justification::centredRight, true);

    juce::Graphics::ScopedSaveState clip(g);
    // The points are already limited to the plot, but the width of the stroke would spill past its
    // edges.
    g.reduceClipRegion(plot.expanded(1.0f).toNearestInt());
    const auto path = responsePath(plot, responseDb);
    WorkshopSurface::strokeCord(g, path, 0.18f, enabled ? 1.0f : 0.4f, 1.0f);

    if (!enabled || !cutoff.has_value())
        return;
    const auto ideal = responsePath(plot, idealResponse(static_cast<double>(*cutoff), resonance));
    juce::Path overlay;
    const float overlayPattern[] = {4.0f, 3.0f};
    // The dashes, 4 long with gaps of 3, come out as outlines, which is why the result is filled
    // and not stroked.
    juce::PathStrokeType(1.0f).createDashedStroke(overlay, ideal, overlayPattern, 2);
    g.setColour(inkColour.withAlpha(0.65f));
    g.fillPath(overlay);
}

void BodyFilterPlot::paintHandle(juce::Graphics& g, juce::Point<float> centre, bool enabled, bool active)
{
    const float cx = centre.x, cy = centre.y;
    g.setColour(juce::Colour(0xff695735).withAlpha(0.2f));
    // The shadow has the size of the disc but sits 2 lower, so the handle reaches 11 below its
    // centre, which a repaint area must cover.
    g.fillEllipse(cx - 9.0f, cy - 7.0f, 18.0f, 18.0f);
    g.setColour(juce::Colour(0xffb58a51).withAlpha(enabled ? 1.0f : 0.5f));
    g.fillEllipse(cx - 9.0f, cy - 9.0f, 18.0f, 18.0f);
    g.setColour(juce::Colour(0xff8b623c));
    g.drawEllipse(cx - 9.0f, cy - 9.0f, 18.0f, 18.0f, 0.7f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xfff2d5a0), cx - 8.0f, cy - 8.0f,
                                           juce::Colour(0xffae7c46), cx + 8.0f, cy + 8.0f, false));
    g.fillEllipse(cx - 8.0f, cy - 8.0f, 16.0f, 16.0f);
    g.setColour(juce::Colour(0xfff6ddb0));
    g.drawEllipse(cx - 7.5f, cy - 7.5f, 15.0f, 15.0f, 0.8f);
    g.setColour(juce::Colour(0xffa47944).withAlpha(0.45f));
    g.drawEllipse(cx - 4.5f, cy - 4.5f, 10.0f, 10.0f, 0.6f);
    g.setColour(juce::Colour(0xfffff2d0).withAlpha(0.85f));
    g.fillEllipse(cx - 3.0f, cy - 4.0f, 3.0f, 2.0f);
    // The ring's radius of 10.5 lies outside the disc's 9, so it surrounds the handle without
    // hiding it.
    if (active)
    {
        g.setColour(juce::Colour(0xff405748).withAlpha(0.7f));
        g.drawEllipse(cx - 10.5f, cy - 10.5f, 21.0f, 21.0f, 0.8f);
    }
}
} // namespace pomwick::ui
