// pomwick-sketch-sheet: draws every ready-made sketch (the 54 catalogue pictures as the sketch menu
// places them, then the six gesture styles) into one PNG contact sheet, so a person can look at all
// 60 at once. Usage: pomwick-sketch-sheet OUT.png

#include "pomwick/library/Catalog.h"
#include "pomwick/library/Gestures.h"
#include "pomwick/library/Picture.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
constexpr int columns = 4;
constexpr int cellWidth = 483; // the sketch canvas's 69:14
// Keep the height in step with the width: 98 * 69 / 14 is exactly 483, and another ratio would
// stretch the sketches.
constexpr int cellHeight = 98;
constexpr int labelHeight = 20;
constexpr int gap = 12;
// The low bits are zero, so OR-ing in the entry number gives each one its own fixed seed and the
// sheet can be drawn again alike.
constexpr std::uint32_t menuSeedBase = 0x50540000;

struct Entry
{
    pomwick::Sketch sketch;
    juce::String label;
};

// Pictures come first and styles follow, so `n` must stay below the sum of both counts.
Entry entry(std::size_t n)
{
    const auto seed = menuSeedBase | static_cast<std::uint32_t>(n);
    if (n < pomwick::drawings::catalogSize)
    {
        const auto& row = pomwick::drawings::catalog[n];
        return {pomwick::drawings::picture(n, seed, false, pomwick::drawings::canvasAspect),
                juce::String(static_cast<int>(n)) + "  " + juce::String(std::string(row.name)) + "  (" +
                    juce::String(std::string(row.group)) + ")"};
    }
    const auto style = static_cast<std::uint32_t>(n - pomwick::drawings::catalogSize);
    // Swaps the seed's remainder by 6 for the style number. With 54 pictures, entry 57 is style 3:
    // its seed leaves 5, so 5 comes off and 3 goes on.
    return {pomwick::newSketch(seed - seed % 6 + style),
            juce::String(static_cast<int>(n)) + "  " +
                juce::String(std::string(pomwick::drawings::musicalNames[style])) + "  (Musical gestures)"};
}

void drawCell(juce::Graphics& g, juce::Rectangle<float> area, const Entry& e)
{
    // This also shrinks `area` to the canvas below the label, which all later drawing relies on.
    const auto labelArea = area.removeFromTop(static_cast<float>(labelHeight));
    g.setColour(juce::Colour(0xff2b2f2a));
    g.fillRect(area);
    g.setColour(juce::Colours::white.withAlpha(0.15f));
    g.drawRect(area, 1.0f);
    g.setColour(juce::Colour(0xff303030));
    g.setFont(14.0f);
    g.drawText(e.label, labelArea, juce::Justification::centredLeft);

    // Points are fractions of the canvas, so 0.5 lands halfway across or down. Nothing clips here:
    // a value outside 0 to 1 would draw beyond the canvas.
    const auto at = [&area](const pomwick::Sketch::Point& p)
    { return juce::Point<float>(area.getX() + p.x * area.getWidth(), area.getY() + p.y * area.getHeight()); };
    juce::Path path;
    for (std::size_t i = 0; i < e.sketch.count; ++i)
    {
        const auto& p = e.sketch.points[i];
        // The first point opens a sub-path even when it isn't marked as a stroke start; later
        // marks lift the pen, leaving a gap between strokes.
        if (i == 0 || p.strokeStart)
            path.startNewSubPath(at(p));
        else
            path.lineTo(at(p));
    }
    g.setColour(juce::Colour(0xfff4f1e6));
    g.strokePath(path,
                 juce::PathStrokeType(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The first point, so the direction a sketch is performed in shows.
    if (e.sketch.count > 0)
    {
        g.setColour(juce::Colour(0xffe0a040));
        g.fillEllipse(juce::Rectangle<float>(5.0f, 5.0f).withCentre(at(e.sketch.points[0])));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: pomwick-sketch-sheet OUT.png" << std::endl;
        return 2;
    }
    // Declared before the image and graphics objects so that JUCE is still running when they are
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    constexpr std::size_t count = pomwick::drawings::catalogSize + pomwick::drawings::musicalNames.size();
    // Rounds up so a partly filled last row still gets space: 60 entries need 15 rows, 61 would
    // need 16.
    constexpr int rows = static_cast<int>((count + columns - 1) / columns);
    // One gap leads and one follows each cell, so the margins match on all sides; the width is 12
    // + 4 * 495 = 1992.
    juce::Image sheet(juce::Image::RGB, gap + columns * (cellWidth + gap),
                      gap + rows * (cellHeight + labelHeight + gap), true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xffe9e4d6));
    for (std::size_t n = 0; n < count; ++n)
    {
        // Fills row by row from the left: entry 6 goes to column 2 of row 1, with its corner at
        // 1002, 142.
        const int column = static_cast<int>(n) % columns;
        const int row = static_cast<int>(n) / columns;
        drawCell(g,
                 juce::Rectangle<int>(gap + column * (cellWidth + gap),
                                      gap + row * (cellHeight + labelHeight + gap), cellWidth,
                                      cellHeight + labelHeight)
                     .toFloat(),
                 entry(n));
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1]));
    // A JUCE file stream opens an existing file at its end, so without this a second run would
    // append its PNG after the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream(sheet, out))
    {
        std::cerr << "pomwick-sketch-sheet: could not write " << file.getFullPathName() << "." << std::endl;
        return 2;
    }
    std::cout << "wrote " << count << " sketches to " << file.getFullPathName() << std::endl;
    return 0;
}
