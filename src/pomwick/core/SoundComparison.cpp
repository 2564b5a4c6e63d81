/*
 * Tells whether two snapshots are the same sound, and which row of the factory table, if any, a
 * snapshot still equals. startingPointOf walks the table, has startingPointSound build a candidate
 * from a row, and hands both to sameSound, which compares the patches before the values. Nothing
 * is kept between calls, so each search builds its candidates afresh.
 */
#include "pomwick/core/SoundComparison.h"

#include "pomwick/library/StartingPoints.h"
#include "pomwick/model/ControlNumbers.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{
// Points past `count` take no part, so leftovers from a longer sketch make no difference.
bool sameSketch(const Sketch& a, const Sketch& b)
{
    if (a.count != b.count || a.seed != b.seed || a.reverse != b.reverse || a.doubleSpeed != b.doubleSpeed ||
        a.jitter != b.jitter)
        return false;
    // The counts are known to be equal here, so one length serves both; with a count of 0 the
    // sketches match.
    return std::equal(a.points.begin(), a.points.begin() + a.count, b.points.begin());
}

// Whether a stored value matches a starting point's value: strictly within 0.0001, NaN never matching.
bool near(float a, float b)
{
    return std::abs(a - b) < 0.0001f;
}

// Sources are compared by pointer: equal audio held in two objects counts as two sounds.
bool samePatch(const Patch& a, const Patch& b)
{
    return a.source == b.source && a.drawerIndex == b.drawerIndex && a.rootNote == b.rootNote &&
           a.fixedPitch == b.fixedPitch && a.bodyKind == b.bodyKind && a.waveLayer == b.waveLayer &&
           (!a.waveLayer || a.sketchBendsNotes == b.sketchBendsNotes) && sameSketch(a.sketch, b.sketch);
}

bool sameValues(const ControlHistory::Snapshot& a, const ControlHistory::Snapshot& b)
{
    return std::equal(a.controls.begin(), a.controls.end(), b.controls.begin(), near) &&
           std::equal(a.sound.begin(), a.sound.end(), b.sound.begin(), near);
}
} // namespace

ControlHistory::Snapshot startingPointSound(std::size_t position, std::shared_ptr<const Source> source)
{
    // The position is not checked; the caller keeps it below the table's size.
    const auto& row = presets::factory[position];
    ControlHistory::Snapshot s;
    s.patch.source = std::move(source);
    s.patch.drawerIndex = row.drawerSource;
    s.patch.rootNote = row.rootNote;
    s.patch.fixedPitch = row.fixedPitch;
    s.patch.waveLayer = row.waveLayer;
    s.patch.sketchBendsNotes = row.waveOption;
    s.patch.bodyKind = static_cast<BodyKind>(row.waveMode);
    s.patch.sketch = presets::sketch(row);
    s.controls = row.controls();
    s.sound = row.sound;
    // Comes after the two assignments above, which replace the values whole and would undo it. The
    // root note then agrees between patch and values.
    ControlHistory::setValue(s, control::number(sound::Id::sampleRoot), static_cast<float>(row.rootNote));
    s.savedSoundIndex = static_cast<std::int32_t>(position);
    return s;
}

bool sameSound(const ControlHistory::Snapshot& a, const ControlHistory::Snapshot& b)
{
    return samePatch(a.patch, b.patch) && sameValues(a, b);
}

std::int32_t startingPointOf(const ControlHistory::Snapshot& s, const Drawer& drawer)
{
    for (std::size_t i = 0; i < presets::factory.size(); ++i)
    {
        // A starting point of another drawer item or source cannot be the same patch: it is not built.
        const auto drawerSource = presets::factory[i].drawerSource;
        const auto* item = drawer.at(drawerSource);
        if (item == nullptr || s.patch.drawerIndex != drawerSource || s.patch.source != item->source)
            continue;
        // The first match ends the search, so of two equal rows the lower position is the answer.
        if (sameSound(s, startingPointSound(i, item->source)))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}
} // namespace pomwick
