/*
 * Decides which sounds the state blob can hold and the lowest version that holds a given one. One
 * table, ordered by version, gives the number of sound rows a version stores; storedValueCount()
 * looks a version up in it, and versionFor() searches it from the newest end for a row that has
 * left its default. The storable checks are separate from that choice: storable() joins the patch,
 * control and sound checks, which test ranges, whole numbers and samples. Inputs are left
 * unchanged, and the table of whole-number rows is built once, on first use.
 */
#include "pomwick/state/StoredSound.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace pomwick::state
{
namespace
{
using sound::Id;

// How a version's added rows decide whether the writer needs that version.
enum class Compare
{
    // A difference of any size from the default needs the version.
    exact,
    // A difference within toleranceOf() counts as none, so it does not raise the version.
    tolerance
};

// Rows 0 to count - 1 are stored, so the rows a version adds begin at the previous entry's count.
struct VersionGroup
{
    std::int32_t version;
    std::size_t count; // rows stored by this version
    Compare compare;
};

// Counts are cumulative and versions run without gaps, because storedValueCount() uses version - 8
// as the index and versionFor() takes neighbouring counts as a group's bounds. Version 17, at
// index 9, stores 49 rows and adds rows 39 to 48.
constexpr std::array<VersionGroup, 34> groups{{
    {8, 28, Compare::exact},       {9, 31, Compare::exact},       {10, 32, Compare::exact},
    {11, 33, Compare::exact},      {12, 34, Compare::exact},      {13, 36, Compare::exact},
    {14, 37, Compare::exact},      {15, 38, Compare::exact},      {16, 39, Compare::exact},
    {17, 49, Compare::exact},      {18, 51, Compare::exact},      {19, 84, Compare::exact},
    {20, 86, Compare::exact},      {21, 91, Compare::exact},      {22, 92, Compare::exact},
    {23, 94, Compare::exact},      {24, 96, Compare::exact},      {25, 101, Compare::exact},
    {26, 106, Compare::exact},     {27, 107, Compare::exact},     {28, 112, Compare::exact},
    {29, 114, Compare::exact},     {30, 116, Compare::exact},     {31, 121, Compare::exact},
    {32, 140, Compare::tolerance}, {33, 141, Compare::exact},     {34, 143, Compare::exact},
    {35, 153, Compare::exact},     {36, 162, Compare::exact},     {37, 182, Compare::tolerance},
    {38, 191, Compare::tolerance}, {39, 204, Compare::tolerance}, {40, 206, Compare::exact},
    {41, 210, Compare::exact},
}};

// The groups begin where the rows they name begin.
static_assert(groups[1].count - 3 == sound::index(Id::bodyOctave));
// The subtracted number is how many rows the version adds: 49 - 10 gives row 39, the first of
// version 17. A row inserted ahead of these fails the build instead of shifting what the stored
// versions mean.
static_assert(groups[9].count - 10 == sound::index(Id::utilityEnabled));
static_assert(groups[11].count - 33 == sound::index(Id::modLfo1On));
static_assert(groups[19].count - 1 == sound::index(Id::sampleFlex));
static_assert(groups[24].count - 19 == sound::index(Id::fxSatOn));
static_assert(groups[25].count - 1 == sound::index(Id::fxOrder));
static_assert(groups[32].count - 2 == sound::index(Id::fxSatModel));
// The newest version must store the whole table, so a row added without raising a count fails
// here.
static_assert(groups[33].count == sound::count);

// The four rate rows are picked out before the step test, so they get the finest tolerance
// whatever their step is.
float toleranceOf(std::size_t row) noexcept
{
    const auto id = static_cast<Id>(row);
    if (id == Id::fxFlangeRate || id == Id::fxPhaseRate || id == Id::fxFlange2Rate || id == Id::fxPhase2Rate)
        return 0.00001f;
    return sound::parameters[row].step == 1.0f ? 0.001f : 0.0001f;
}

// A NaN compares false either way, so it counts as changed. With a default of 0.5 and a tolerance
// of 0.0001, a value of 0.50005 is at its default under tolerance but not under exact.
bool atDefault(std::size_t row, float value, Compare compare) noexcept
{
    const float d = sound::parameters[row].defaultValue;
    if (compare == Compare::exact)
        return value == d;
    return std::abs(value - d) <= toleranceOf(row);
}

bool endsWith(std::string_view text, std::string_view tail) noexcept
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Rows that only take whole numbers (within their range, which makes the switches 0 or 1 and the
// source family 0, 1 or 2). Rows 0..30 are checked against their range only.
constexpr std::array wholeNumberIds{Id::bodySourceRevision,
                                    Id::bodyExtendedBandwidth,
                                    Id::bodyClassicSource,
                                    Id::bodySourceFamily,
                                    Id::bodyNoiseColor,
                                    Id::utilityEnabled,
                                    Id::utilityColor,
                                    Id::utilityFilter,
                                    Id::bodyBrownNoise,
                                    Id::utilityBrownNoise,
                                    Id::modLfo1On,
                                    Id::modLfo1Shape,
                                    Id::modLfo1Mode,
                                    Id::modLfo1Tempo,
                                    Id::modLfo1Division,
                                    Id::modLfo1Unipolar,
                                    Id::modLfo2On,
                                    Id::modLfo2Shape,
                                    Id::modLfo2Mode,
                                    Id::modLfo2Tempo,
                                    Id::modLfo2Division,
                                    Id::modLfo2Unipolar,
                                    Id::modEnvOn,
                                    Id::modRoute1Source,
                                    Id::modRoute1Target,
                                    Id::modRoute2Source,
                                    Id::modRoute2Target,
                                    Id::modRoute3Source,
                                    Id::modRoute3Target,
                                    Id::modRoute4Source,
                                    Id::modRoute4Target,
                                    Id::pressureMode,
                                    Id::wheelPhase,
                                    Id::noteMode,
                                    Id::gestureAssignment,
                                    Id::gestureInput,
                                    Id::fxEnabled,
                                    Id::sampleFlex,
                                    Id::objectLoop,
                                    Id::objectLoopSoft,
                                    Id::gestureXTarget,
                                    Id::gestureYTarget,
                                    Id::fxDelayOn,
                                    Id::fxDelayPingPong,
                                    Id::fxSatOn,
                                    Id::fxFlangeOn,
                                    Id::fxPhaseOn,
                                    Id::fxCrushOn,
                                    Id::fxCrushHold,
                                    Id::fxOrder,
                                    Id::fxOversampleRealtime,
                                    Id::fxOversampleOffline,
                                    Id::fxDelay2On,
                                    Id::fxCrush2On,
                                    Id::fxFlange2On,
                                    Id::fxPhase2On,
                                    Id::fxSat2On,
                                    Id::fxDelay2PingPong,
                                    Id::fxCrush2Hold,
                                    Id::fxCompOn,
                                    Id::fxLimitOn,
                                    Id::fxSatModel,
                                    Id::fxSat2Model,
                                    Id::fxFlangeShape,
                                    Id::fxFlange2Shape,
                                    Id::fxPhaseStages,
                                    Id::fxPhase2Stages};

const std::array<bool, sound::count>& wholeNumberRows() noexcept
{
    static const auto rows = []
    {
        std::array<bool, sound::count> whole{};
        for (const auto id : wholeNumberIds)
            whole[sound::index(id)] = true;
        // Rows are also chosen by the end of their id, so a new row with one of these endings
        // takes whole numbers without an entry in the list above.
        for (std::size_t i = 0; i < sound::count; ++i)
        {
            const std::string_view id = sound::parameters[i].id;
            if (endsWith(id, "Present") || endsWith(id, "Generation") || endsWith(id, "Position"))
                whole[i] = true;
        }
        return whole;
    }();
    return rows;
}

// Both ends of the range count as inside. Control rows and sound rows share this test.
bool withinRow(const sound::Parameter& row, float value) noexcept
{
    return std::isfinite(value) && value >= row.minimum && value <= row.maximum;
}

// Finite with magnitude at most 1 (a NaN fails the comparison); no early exit, so it vectorises.
bool unitSamples(const std::vector<float>& channel) noexcept
{
    // An empty channel leaves this true, which is how the absent right side of a mono source
    // passes.
    bool all = true;
    for (const float v : channel)
        all &= std::abs(v) <= 1.0f;
    return all;
}
} // namespace

std::size_t storedValueCount(std::int32_t version) noexcept
{
    // The range test has to come before the cast, since a version below 8 would wrap to a huge
    // index. Versions 42 and 43 also give 0, being containers and not sound records.
    if (version < firstValueVersion || version > lastSoundVersion)
        return 0;
    return groups[static_cast<std::size_t>(version - firstValueVersion)].count;
}

std::int32_t versionFor(const sound::Values& values) noexcept
{
    // Goes from the newest group down, so the first changed row settles the answer; counts being
    // cumulative, that version also stores any change in older groups. If row 106 alone differs,
    // groups 33 to 20 match and group 19 returns version 27. Group 0 is not compared, because
    // version 8 is the floor whatever its rows hold.
    for (auto g = groups.size(); g-- > 1;)
    {
        const auto& group = groups[g];
        for (std::size_t row = groups[g - 1].count; row < group.count; ++row)
            if (!atDefault(row, values[row], group.compare))
                return group.version;
    }
    return firstValueVersion;
}

bool storableControls(const control::Values& controls) noexcept
{
    for (std::size_t i = 0; i < control::count; ++i)
        if (!withinRow(control::parameters[i], controls[i]))
            return false;
    return true;
}

bool storableSoundValues(const sound::Values& values) noexcept
{
    const auto& whole = wholeNumberRows();
    for (std::size_t i = 0; i < sound::count; ++i)
    {
        if (!withinRow(sound::parameters[i], values[i]))
            return false;
        // The range test above has already refused infinities, which would equal their own
        // truncation. Here 2.0 passes and 2.5 fails.
        if (whole[i] && values[i] != std::trunc(values[i]))
            return false;
    }
    return true;
}

bool storableSamples(const Source& source) noexcept
{
    const auto frames = source.left.size();
    // Lengths are settled before any sample is scanned. A left channel of 48,000 frames goes with
    // a right one of 48,000 or 0, but not 47,999.
    if (frames < 2 || frames > longestSource || (!source.right.empty() && source.right.size() != frames))
        return false;
    return unitSamples(source.left) && unitSamples(source.right);
}

bool storablePatchFields(const Patch& patch) noexcept
{
    // The unsigned cast lets one comparison refuse both ends: a body kind of -1 becomes 255.
    return patch.rootNote >= 0 && patch.rootNote <= 127 && patch.drawerIndex >= -1 &&
           patch.drawerIndex <= 8 && static_cast<std::uint8_t>(patch.bodyKind) <= 1 && patch.sketch.isValid();
}

bool storablePatch(const Patch& patch) noexcept
{
    // The null test must stay first, since the later ones dereference the source. A source with
    // object index 0 to 8 skips the sample scan, because the blob holds a reference to it and not
    // its samples.
    return patch.source != nullptr && storablePatchFields(patch) &&
           (referencedByObject(*patch.source) || storableSamples(*patch.source));
}

bool storable(const SoundSnapshot& sound) noexcept
{
    return storablePatch(sound.patch) && storableControls(sound.controls) && storableSoundValues(sound.sound);
}
} // namespace pomwick::state
