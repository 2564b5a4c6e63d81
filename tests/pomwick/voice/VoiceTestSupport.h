#pragma once

// Shared pieces of the voice tests: the wavetable banks (built once per test binary), a sound to
// play and the block records made from the parameter table's defaults.

#include "pomwick/model/ParamSnapshot.h"
#include "pomwick/model/Patch.h"
#include "pomwick/model/TypedControls.h"
#include "pomwick/sources/Source.h"
#include "pomwick/voice/PreparedBodyBank.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"

#include <initializer_list>
#include <memory>

namespace pomwick::test
{
inline const PreparedBodyBank& basicBank()
{
    static const PreparedBodyBank bank;
    return bank;
}

inline const PreparedExtendedBodyBank& extendedBank()
{
    static const PreparedExtendedBodyBank bank;
    return bank;
}

// A one-second mono source of low noise: long enough to read, quiet enough not to matter.
inline std::shared_ptr<const Source> testSource(float level = 0.01f)
{
    auto s = std::make_shared<Source>();
    s->left.resize(48000);
    for (std::size_t i = 0; i < s->left.size(); ++i)
        s->left[i] = level * static_cast<float>((i * 7919u) % 200u) / 100.0f - level;
    return s;
}

// A sound with the Wave layer on and the sketch not bending notes: a live sound.
inline Patch livePatch(std::shared_ptr<const Source> source)
{
    Patch p;
    p.source = std::move(source);
    p.waveLayer = true;
    p.sketchBendsNotes = false;
    p.rootNote = 60;
    return p;
}

// A sketch of the given points.
inline Sketch sketchOf(std::initializer_list<Sketch::Point> points)
{
    Sketch s;
    for (const Sketch::Point& p : points)
        s.points[s.count++] = p;
    return s;
}

// Parameter values of a block, turned into the instrument's record.
struct Parameters
{
    ParamSnapshot snapshot = ParamSnapshot::defaults();

    Parameters& set(sound::Id id, float value)
    {
        snapshot.sound[sound::index(id)] = value;
        return *this;
    }
    Parameters& set(control::Id id, float value)
    {
        snapshot.controls[control::index(id)] = value;
        return *this;
    }
    Controls controls(const Patch* adopted) const
    {
        ControlsContext context;
        context.bank = &basicBank();
        context.extendedBank = &extendedBank();
        return controlsFrom(snapshot, adopted, context);
    }
};
} // namespace pomwick::test
