// Paints the paper stage's artwork and writes it as PNG and SVG files:
//   pomwick-paint-stage --scene <folder>            the scene catalogue's pictures and tape drawing
//   pomwick-paint-stage --thanksgiving <folder>     the built-in autumn skin and its manifest
//   pomwick-paint-stage --contact-sheet <file.png>  every picture on one sheet, for looking at
//   pomwick-paint-stage --fx-materials <folder>     the effect cards' eight material tiles
//   pomwick-paint-stage --fx-contact-sheet <file.png>  the eight tiles on one sheet, at 1x and 2x
#include "FxMaterialArtwork.h"
#include "SceneArtwork.h"
#include "ThanksgivingArtwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
using pomwick::art::Picture;

// The old file is deleted first because FileOutputStream opens an existing file at its end, and
// the new picture would be appended to the old bytes. Returns false if the file can't be opened or
// the encoding fails.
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
    // Opaque pictures take the coarser step; those with alpha take a finer one, which also applies
    // to their soft edges.
    const int step = picture.opaque ? 6 : 3;
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto* pixel = data.getPixelPointer(x, y);
            // Rounds to the nearest multiple of step: with step 6, 100 becomes 103 / 6 * 6 = 102,
            // and 255 would become 258 without the cap. With step 3, alpha 0 and 255 stay as they
            // are, so clear and solid areas remain so. The loop covers alpha too; as all channels
            // round alike, a premultiplied colour never ends up above its alpha.
            for (int c = 0; c < data.pixelStride; ++c)
                pixel[c] = static_cast<juce::uint8>(juce::jmin(255, (pixel[c] + step / 2) / step * step));
        }
    return image;
}

bool writePictures(const juce::File& folder, const std::vector<Picture>& pictures)
{
    bool ok = true;
    for (const auto& picture : pictures)
    {
        const auto file = folder.getChildFile(picture.fileName);
        // writePng stands to the left of && so that the remaining pictures are still written after
        // one has failed.
        ok = writePng(asStored(picture), file) && ok;
        std::printf("%-22s %5d x %-5d %8lld bytes\n", picture.fileName.toRawUTF8(), picture.image.getWidth(),
                    picture.image.getHeight(), static_cast<long long>(file.getSize()));
    }
    return ok;
}

// The drawing is written first and its result kept, so a failure there still lets the pictures be
// written but makes the whole call return false.
bool writeScene(const juce::File& folder)
{
    folder.createDirectory();
    const bool drawing =
        folder.getChildFile("source_tape.svg").replaceWithText(pomwick::art::SceneArtwork::tapeDrawing());
    return writePictures(folder, pomwick::art::SceneArtwork::paint()) && drawing;
}

// Works like writeScene, with the manifest in place of the drawing. The manifest names its
// pictures without a path, so both go into the same folder.
bool writeThanksgiving(const juce::File& folder)
{
    folder.createDirectory();
    const bool manifest =
        folder.getChildFile("skin.json").replaceWithText(pomwick::art::ThanksgivingArtwork::manifest());
    return writePictures(folder, pomwick::art::ThanksgivingArtwork::paint()) && manifest;
}

bool writeContactSheet(const juce::File& file)
{
    auto pictures = pomwick::art::SceneArtwork::paint();
    for (auto& picture : pomwick::art::ThanksgivingArtwork::paint())
        pictures.push_back(picture);
    auto tape = juce::Drawable::createFromSVG(*juce::parseXML(pomwick::art::SceneArtwork::tapeDrawing()));
    const int cell = 420, columns = 6;
    // Rounds up, counting one extra cell for the tape drawing: 11 pictures need (11 + 1 + 5) / 6 =
    // 2 rows, 12 need 3.
    const int rows = (static_cast<int>(pictures.size()) + 1 + columns - 1) / columns;
    juce::Image sheet(juce::Image::RGB, cell * columns, cell * rows, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xff9a9a9a));
    int index = 0;
    for (const auto& picture : pictures)
    {
        // Each picture gets a 400 x 400 area with a margin of 10 inside its cell, and centred fits
        // it in there without changing its proportions.
        const juce::Rectangle<float> area(static_cast<float>((index % columns) * cell + 10),
                                          static_cast<float>((index / columns) * cell + 10),
                                          static_cast<float>(cell - 20), static_cast<float>(cell - 20));
        g.drawImage(picture.image, area, juce::RectanglePlacement::centred);
        ++index;
    }
    // index now equals the number of pictures, which is the extra cell counted in rows.
    if (tape != nullptr)
        tape->drawWithin(g,
                         juce::Rectangle<float>(static_cast<float>((index % columns) * cell + 10),
                                                static_cast<float>((index / columns) * cell + 10),
                                                static_cast<float>(cell - 20), static_cast<float>(cell - 20)),
                         juce::RectanglePlacement::centred, 1.0f);
    return writePng(sheet, file);
}

bool writeFxMaterials(const juce::File& folder)
{
    folder.createDirectory();
    return writePictures(folder, pomwick::art::FxMaterialArtwork::paint());
}

// The tiles as stored, in a row at their own size over light and dark paper, then twice as large.
bool writeFxContactSheet(const juce::File& file)
{
    const auto pictures = pomwick::art::FxMaterialArtwork::paint();
    const int side = pomwick::art::FxMaterialArtwork::side, gap = 16;
    const int count = static_cast<int>(pictures.size());
    // Room for two rows at 1x and two at 2x. The doubled rows hold four tiles each, so a ninth
    // tile would fall below the sheet. With eight tiles the width is 8 * side + 9 * gap, enough
    // for four doubled ones at 8 * side + 5 * gap.
    juce::Image sheet(juce::Image::RGB, gap + count * (side + gap),
                      gap + 2 * (side + gap) + 2 * (side * 2 + gap), true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xffeeecdf));
    g.setColour(juce::Colour(0xff5d5a52));
    // The dark strip starts half a gap above the second row and ends half a gap below it, leaving
    // 8 pixels of dark around the tiles.
    g.fillRect(0, gap + side + gap / 2, sheet.getWidth(), side + gap);
    for (int i = 0; i < count; ++i)
    {
        // Drawing the rounded version shows the colour steps just as the written files have them.
        const auto stored = asStored(pictures[static_cast<std::size_t>(i)]);
        const int x = gap + i * (side + gap);
        g.drawImageAt(stored, x, gap);
        g.drawImageAt(stored, x, gap * 2 + side);
        const int column = i % 4, row = i / 4;
        // The doubled rows start below both small rows and their three gaps; tile 5, for example,
        // lands in column 1 of row 1.
        g.drawImage(stored,
                    juce::Rectangle<float>(static_cast<float>(gap + column * (side * 2 + gap)),
                                           static_cast<float>(gap * 3 + side * 2 + row * (side * 2 + gap)),
                                           static_cast<float>(side * 2), static_cast<float>(side * 2)));
    }
    return writePng(sheet, file);
}
} // namespace

// Returns 0 when everything was written, 1 when some file failed and 2 for a wrong command line.
// Paths are taken relative to the working directory, and an absolute path is used as it is.
int main(int argc, char** argv)
{
    // Has to outlive all the painting below, so it stays in scope until main returns.
    juce::ScopedJuceInitialiser_GUI gui;
    if (argc == 3 && juce::String(argv[1]) == "--scene")
        return writeScene(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2])) ? 0 : 1;
    if (argc == 3 && juce::String(argv[1]) == "--thanksgiving")
        return writeThanksgiving(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2])) ? 0 : 1;
    if (argc == 3 && juce::String(argv[1]) == "--contact-sheet")
        return writeContactSheet(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2])) ? 0 : 1;
    if (argc == 3 && juce::String(argv[1]) == "--fx-materials")
        return writeFxMaterials(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2])) ? 0 : 1;
    if (argc == 3 && juce::String(argv[1]) == "--fx-contact-sheet")
        return writeFxContactSheet(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2])) ? 0 : 1;
    std::fprintf(stderr,
                 "usage: pomwick-paint-stage --scene <folder> | --thanksgiving <folder> | "
                 "--contact-sheet <file.png> | --fx-materials <folder> | --fx-contact-sheet <file.png>\n");
    return 2;
}
