#pragma once

#include "pomwick/stage/SkinSnapshot.h"
#include "pomwick/stage/StagePictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace pomwick::stage
{
// The stage's own artwork from the embedded scene catalogue, decoded once per process (the
// pictures are never changed in place, so every stage shares them).
class SceneArtwork
{
public:
    // Node and instrument scene pictures in their slots, with the quarters cut. The object
    // pictures are left out: a stage decodes each when it first shows it.
    static const StagePictures& pictures();
    // Object picture 1..9 (the sample's is 9), decoded on first use; invalid when it is missing
    // or does not decode. Message thread only.
    static juce::Image objectPicture(int number);

    // The skin made from the catalogue's pictures, named "Bundled".
    static skin::Snapshot bundledSkin();

    // The tape dispenser drawing split in three: 0 the outline and rear housing, 1 the roll,
    // 2 the front housing, cutting edge and weighted foot. Entries are null when the drawing
    // could not be read.
    static std::array<std::unique_ptr<juce::Drawable>, 3> tapeArt();

    // A catalogue picture by resource name; invalid when it is missing or does not decode.
    static juce::Image load(const char* resourceName);
};
} // namespace pomwick::stage
