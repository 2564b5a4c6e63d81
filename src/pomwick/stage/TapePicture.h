#pragma once

#include "pomwick/stage/Input.h"
#include "pomwick/stage/Settings.h"
#include "pomwick/stage/TapeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace pomwick::tape
{
// The tape dispenser picture with its strip pulled out to the free end.
class TapePicture
{
public:
    static constexpr int width = 1440;
    static constexpr int height = 600;

    // The strip's free end in the drawing's units: at the mascot's beak when attached (found on the
    // dispenser's projected quad), otherwise at the cutting edge.
    static Point anchor(const State& state, const pomwick::stage::Settings& settings,
                        pomwick::stage::Input input);

    static juce::Image render(const std::array<std::unique_ptr<juce::Drawable>, 3>& art, Point anchor,
                              bool torn, float curl, float pieceAlpha);

    // The drawings that never change, drawn once: the housing and roll behind the strip, and the
    // parts in front of it (only as large as they are, placed at `frontArea` of the picture).
    struct Backdrop
    {
        juce::Image behind, front;
        juce::Rectangle<int> frontArea;
    };
    static Backdrop prepare(const std::array<std::unique_ptr<juce::Drawable>, 3>& art);
    // The same picture from a prepared backdrop: a copy and the moving strip, as the tape moves.
    static juce::Image render(const Backdrop& backdrop, Point anchor, bool torn, float curl,
                              float pieceAlpha);

    // A picture drawn from a backdrop that can be drawn again in place: only the pixels `drawn`
    // last time are restored from the backdrop, not the whole picture copied.
    struct Canvas
    {
        juce::Image image;
        juce::Rectangle<int> drawn; // where the picture may differ from the backdrop behind
    };
    static void render(const Backdrop& backdrop, Canvas& canvas, Point anchor, bool torn, float curl,
                       float pieceAlpha);
};
} // namespace pomwick::tape
