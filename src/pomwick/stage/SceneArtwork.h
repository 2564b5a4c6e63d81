#pragma once

#include "pomwick/stage/SkinSnapshot.h"
#include "pomwick/stage/StagePictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace pomwick::stage
{
// The stage's own artwork from the embedded scene catalogue. Each picture is decoded the first time
// it is asked for and then kept for the process (the pictures are never changed in place, so every
// stage shares them): a picture a skin replaces before anything is drawn is never decoded.
class SceneArtwork
{
public:
    // The bundled picture for a slot: a node picture, the ground, the fold strip, the chalk or the
    // board frame. Invalid for other slots, or when it is missing or does not decode. Any thread.
    static juce::Image picture(int texture);
    // Decodes the slots' pictures side by side (those not decoded yet) and returns when all are.
    static void decode(const std::vector<int>& textures);
    // Starts decoding the slots' pictures on threads of their own and returns at once; whoever asks
    // for one of them later waits for its decoding to end instead of decoding it again.
    static void prepare(const std::vector<int>& textures);
    // The slots of the pictures no skin replaces: the band, the chalk and the board frame.
    static std::vector<int> fixedSlots();
    // The slots a skin's pictures are drawn from.
    static std::vector<int> skinSlots();
    // Whether the slot's picture (an object's too) has been decoded since the start (or since
    // `forgetDecoded`).
    static bool decoded(int texture);
    // Drops every decoded scene picture, so a test can see what a start decodes. Not while another
    // thread asks for pictures.
    static void forgetDecoded();

    // The pictures no skin replaces, in their slots.
    static StagePictures fixedPictures();
    // Node and instrument scene pictures in their slots, with the quarters cut (all decoded).
    static StagePictures pictures();
    // Object picture 1..9 (the sample's is 9), decoded on first use; invalid when it is missing
    // or does not decode. Message thread only.
    static juce::Image objectPicture(int number);

    // The skin made from the catalogue's pictures, named "Bundled" (all its pictures decoded).
    static skin::Snapshot bundledSkin();
    // Fills the picture slots a skin left empty with the bundled pictures, decoding only those.
    static void completeSkin(skin::Snapshot& snapshot);

    // The tape dispenser drawing split in three: 0 the outline and rear housing, 1 the roll,
    // 2 the front housing, cutting edge and weighted foot. Entries are null when the drawing
    // could not be read.
    static std::array<std::unique_ptr<juce::Drawable>, 3> tapeArt();

    // A catalogue picture by resource name; invalid when it is missing or does not decode.
    static juce::Image load(const char* resourceName);
};
} // namespace pomwick::stage
