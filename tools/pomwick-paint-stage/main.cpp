// Paints the paper stage's artwork and writes it as PNG and SVG files:
//   pomwick-paint-stage --scene <folder>            the scene catalogue's pictures and tape drawing
//   pomwick-paint-stage --contact-sheet <file.png>  every picture on one sheet, for looking at
#include "SceneArtwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
using pomwick::art::Picture;

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out);
}

// Colours rounded to a few levels per channel: the paper grain hides the steps, and the long runs
// of equal pixels keep the large pictures small.
juce::Image asStored(const Picture& picture)
{
    auto image = picture.image.convertedToFormat(picture.opaque ? juce::Image::RGB : juce::Image::ARGB);
    const int step = picture.opaque ? 6 : 3;
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto* pixel = data.getPixelPointer(x, y);
            for (int c = 0; c < data.pixelStride; ++c)
                pixel[c] = static_cast<juce::uint8>(juce::jmin(255, (pixel[c] + step / 2) / step * step));
        }
    return image;
}

bool writeScene(const juce::File& folder)
{
    folder.createDirectory();
    bool ok =
        folder.getChildFile("source_tape.svg").replaceWithText(pomwick::art::SceneArtwork::tapeDrawing());
    for (const auto& picture : pomwick::art::SceneArtwork::paint())
    {
        const auto file = folder.getChildFile(picture.fileName);
        ok = writePng(asStored(picture), file) && ok;
        std::printf("%-22s %5d x %-5d %8lld bytes\n", picture.fileName.toRawUTF8(), picture.image.getWidth(),
                    picture.image.getHeight(), static_cast<long long>(file.getSize()));
    }
    return ok;
}

bool writeContactSheet(const juce::File& file)
{
    auto pictures = pomwick::art::SceneArtwork::paint();
    auto tape = juce::Drawable::createFromSVG(*juce::parseXML(pomwick::art::SceneArtwork::tapeDrawing()));
    const int cell = 420, columns = 6;
    const int rows = (static_cast<int>(pictures.size()) + 1 + columns - 1) / columns;
    juce::Image sheet(juce::Image::RGB, cell * columns, cell * rows, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xff9a9a9a));
    int index = 0;
    for (const auto& picture : pictures)
    {
        const juce::Rectangle<float> area(static_cast<float>((index % columns) * cell + 10),
                                          static_cast<float>((index / columns) * cell + 10),
                                          static_cast<float>(cell - 20), static_cast<float>(cell - 20));
        g.drawImage(picture.image, area, juce::RectanglePlacement::centred);
        ++index;
    }
    if (tape != nullptr)
        tape->drawWithin(g,
                         juce::Rectangle<float>(static_cast<float>((index % columns) * cell + 10),
                                                static_cast<float>((index / columns) * cell + 10),
                                                static_cast<float>(cell - 20), static_cast<float>(cell - 20)),
                         juce::RectanglePlacement::centred, 1.0f);
    return writePng(sheet, file);
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (argc == 3 && juce::String(argv[1]) == "--scene")
        return writeScene(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2])) ? 0 : 1;
    if (argc == 3 && juce::String(argv[1]) == "--contact-sheet")
        return writeContactSheet(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2])) ? 0 : 1;
    std::fprintf(stderr, "usage: pomwick-paint-stage --scene <folder> | --contact-sheet <file.png>\n");
    return 2;
}
