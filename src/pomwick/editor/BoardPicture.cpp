/*
 * Holds the logic behind the chalkboard's picture: what it takes from a sound, when it must be
 * drawn again, and which texts stand at its edges. A patch or sound fills the fields first; the
 * queries then read them without changing anything. The keys hash those fields so that a caller
 * can compare frames instead of drawing them. Liveliness links the two sides, since it decides
 * whether the running phase counts in a key.
 */
#include "pomwick/editor/BoardPicture.h"

#include "pomwick/editor/SketchStroke.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/model/Patch.h"
#include "pomwick/soundeditor/XyDestinations.h"
#include "pomwick/sources/Source.h"

#include <algorithm>
#include <bit>

namespace pomwick::ui
{
namespace
{
struct Fnv
{
    std::uint64_t key = 0xcbf29ce484222325ull;
    // Mixes a whole 64-bit value at a time, so the order of the calls matters: swapping two
    // different values gives another key.
    void add(std::uint64_t v) { key = (key ^ v) * 0x100000001b3ull; }
    // Floats are hashed by their bits, so even the smallest change counts, and 0 and -0 differ.
    void add(float v) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    void add(bool v) { add(static_cast<std::uint64_t>(v ? 1 : 0)); }
    void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
};
} // namespace

void BoardPicture::takePatch(const Patch& patch)
{
    source = patch.source;
    // The patch's own drawer index wins; the source's object is used only when that index is
    // negative, and -1 remains when there is no source either.
    material = patch.drawerIndex >= 0 ? patch.drawerIndex : (source != nullptr ? source->objectIndex : -1);
    rootNote = patch.rootNote;
    fixedPitch = patch.fixedPitch;
    waveLayer = patch.waveLayer;
    bendsNotes = patch.sketchBendsNotes;
}

void BoardPicture::takeSound(const SoundSnapshot& sound)
{
    takePatch(sound.patch);
    const auto value = [&sound](const char* id)
    {
        const auto number = ControlHistory::parameterIndex(id);
        // An unknown id overwrites the field's default too, so padX would read 0 and not 50.
        return number.has_value() ? ControlHistory::value(sound, *number) : 0.0f;
    };
    sketchPitch = value("sketchPitch");
    assignment = value("gestureAssignment");
    xTarget = value("gestureXTarget");
    yTarget = value("gestureYTarget");
    input = value("gestureInput");
    padX = value("gestureX");
    padY = value("gestureY");
}

juce::Rectangle<float> BoardPicture::pad() const
{
    return padArea(opening.isEmpty() ? area : opening);
}

bool BoardPicture::padActive() const
{
    return xyPadPlayed(assignment, xTarget, yTarget, input);
}

bool BoardPicture::pitchAxis() const
{
    // A sound without the wave layer has a pitch axis whatever the other two say.
    return !waveLayer || bendsNotes || sketchPitch > 0.5f;
}

float BoardPicture::liveliness() const
{
    if (sketching)
        return 0.0f;
    // For example level 0.01, press 0.5 and attack 0.2 give 0.24 + 0.2 + 0.13 = 0.57; a level of
    // 0.05 alone already reaches the limit of 1.
    const float live = std::clamp(24.0f * level + 0.4f * press + 0.65f * attack, 0.0f, 1.0f);
    // The strike pulse and the eased level decay toward 0 without ever reaching it; below this the
    // largest wobble is a fiftieth of a scene unit, and a board that counted it would be drawn again
    // every frame for good.
    return live < stillBelow ? 0.0f : live;
}

std::uint64_t BoardPicture::key() const
{
    Fnv k;
    k.add(boardKey());
    k.add(soundingVoices);
    k.add(performed.x);
    k.add(performed.y);
    // The point wobbles with the chalk.
    if (!sketching && !reducedMotion)
    {
        const float live = liveliness();
        // The board's key leaves the wobble out when the sketch is empty, but the point still
        // moves then, so it is added here as well.
        k.add(live);
        if (live > 0.0f)
            k.add(phase);
    }
    return k.key;
}

std::uint64_t BoardPicture::boardKey() const
{
    Fnv k;
    // The source counts by its address; its contents are not read.
    k.add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(source.get())));
    const int count = sketch != nullptr ? sketch->count : 0;
    k.add(count);
    // The points are hashed by value because a stroke being drawn can change behind the same
    // pointer.
    for (int i = 0; i < count; ++i)
    {
        const Sketch::Point& p = sketch->points[static_cast<std::size_t>(i)];
        k.add(p.x);
        k.add(p.y);
        k.add(p.strokeStart);
    }
    k.add(area.getHeight());
    k.add(dropArmed);
    k.add(pendingRepeat);
    k.add(eraseMode);
    k.add(reducedMotion);
    k.add(sketching);
    k.add(static_cast<int>(rootNote));
    k.add(fixedPitch);
    k.add(bendsNotes);
    k.add(waveLayer);
    // Only the side of the threshold matters, as in pitchAxis: going from 0.1 to 0.4 keeps the
    // key.
    k.add(sketchPitch > 0.5f);
    // The pad's values too, so that the puck follows a drag while no sound plays.
    for (float v : {assignment, xTarget, yTarget, input, padX, padY})
        k.add(v);
    k.add(material);
    // The chalk wobbles with the sound unless motion is reduced (or nothing is drawn).
    if (!sketching && !reducedMotion && count > 0)
    {
        const float live = liveliness();
        k.add(live);
        // At 0 the phase has no effect on the picture, and adding it would give a still board a
        // new key whenever the phase moved.
        if (live > 0.0f)
            k.add(phase);
    }
    return k.key;
}

juce::String boardStatus(const BoardPicture& picture)
{
    const int count = picture.sketch != nullptr ? picture.sketch->count : 0;
    // An active pad hides the sketch's messages, even that of a full sketch.
    if (picture.padActive())
        return "Play XY - release to hold";
    if (count >= static_cast<int>(Sketch::capacity))
        return "Sketch full - erase marks or clear it";
    if (count < 1843)
        return "Draw";
    return juce::String(count) + " / " + juce::String(static_cast<int>(Sketch::capacity)) + " points";
}

juce::String boardMode(const BoardPicture& picture)
{
    // A pending repeat is shown ahead of erase mode when both are set.
    if (picture.pendingRepeat)
        return "Pending next repeat";
    if (picture.eraseMode)
        return "Erase";
    return {};
}

juce::String boardTargetName(int target)
{
    switch (target)
    {
    case 2:
        return "Object / Wave";
    case 9:
        return "Space color";
    case 10:
        return "Space mix";
    default:
        // Targets above 11 take the name of 11. There is no lower bound here; axisCaptions passes
        // only values above 0.
        return juce::String(juce::CharPointer_UTF8(xyDestination(std::min(target, 11)).name.data()),
                            xyDestination(std::min(target, 11)).name.size());
    }
}

AxisCaptions axisCaptions(const BoardPicture& picture)
{
    // The control values are cut to whole numbers, so 1.9 counts as 1 and a target of 0.9 as none.
    const int a = static_cast<int>(picture.assignment);
    const int yTarget = static_cast<int>(picture.yTarget);
    const int xTarget = static_cast<int>(picture.xTarget);
    const bool pitch = picture.pitchAxis();
    AxisCaptions c;
    // An assigned target replaces the captions of its own axis only. With no targets, assignment 0
    // and a pitch axis, the texts are HIGHER, LOWER and SAMPLE TIME.
    if (yTarget > 0)
    {
        c.top = "Y: " + boardTargetName(yTarget);
        c.bottom = "Y -";
    }
    else
    {
        c.top = a == 2 ? "TEXTURED" : (pitch ? "HIGHER" : "BRIGHTER");
        c.bottom = a == 2 ? "NATURAL" : (pitch ? "LOWER" : "DARKER");
    }
    if (xTarget > 0)
        c.right = "X: " + boardTargetName(xTarget);
    else
        c.right = a == 1 ? "BODY  >  OBJECT" : "SAMPLE TIME  >";
    return c;
}

float performedPosition(const Sketch& sketch, juce::Point<float> performed)
{
    const int n = sketch.count;
    // This also keeps the division by n - 1 below from being by 0.
    if (n < 2)
        return 0.0f;
    // Distances are compared squared, so a sketch that is 10 units or more away leaves the result
    // at 0.
    float best = 100.0f;
    float f = 0.0f;
    for (int i = 0; i + 1 < n; ++i)
    {
        const Sketch::Point& a = sketch.points[static_cast<std::size_t>(i)];
        const Sketch::Point& b = sketch.points[static_cast<std::size_t>(i + 1)];
        // No chalk joins the end of one stroke to the start of the next, so that gap cannot be the
        // nearest segment.
        if (b.strokeStart)
            continue;
        const juce::Point<float> ab{b.x - a.x, b.y - a.y};
        const float length = ab.x * ab.x + ab.y * ab.y;
        // t is the foot of the perpendicular, held within the segment; two equal points use t = 0
        // to avoid dividing by 0.
        const float t =
            length > 0.0f
                ? std::clamp(((performed.x - a.x) * ab.x + (performed.y - a.y) * ab.y) / length, 0.0f, 1.0f)
                : 0.0f;
        const float dx = a.x + ab.x * t - performed.x;
        const float dy = a.y + ab.y * t - performed.y;
        const float distance = dx * dx + dy * dy;
        if (distance < best)
        {
            best = distance;
            // Position follows the point index and not the drawn length: with three points,
            // halfway along the first segment is 0.5 / 2 = 0.25.
            f = (static_cast<float>(i) + t) / static_cast<float>(n - 1);
        }
    }
    return f;
}
} // namespace pomwick::ui
