/*
 * Checks how raw parameter rows become the typed records that a block of audio reads. Snapshot
 * starts at the table defaults and takes raw values; controlsFrom turns them into Controls,
 * rackParametersFrom then needs both the snapshot and those Controls, and limiterParametersFrom
 * reads the snapshot alone. An adopted Patch and a ControlsContext can override parts of Controls.
 * The first tests pin single values and rules with tables of cases; the later ones mostly compare
 * whole Records, for extreme input and for rows moved one at a time, and end with the initial
 * state, pointers and allocation.
 */
#include "pomwick/model/TypedControls.h"

#include "pomwick_test/AllocationCounter.h"
#include "pomwick_test/RealtimeScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{
using pomwick::Controls;
using pomwick::ControlsContext;
using pomwick::ParamSnapshot;
using pomwick::Patch;
using pomwick::RackParameters;
using pomwick::SampleParameters;
using Id = pomwick::sound::Id;
using ControlId = pomwick::control::Id;

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// A snapshot at the table defaults, changed row by row.
struct Snapshot
{
    // Starting from the defaults keeps a test to the rows it names; the rest contribute known
    // table values, such as 0.8 for output.
    ParamSnapshot values = ParamSnapshot::defaults();

    // Stores the value raw, since clamping and scaling are the job of the conversion under test.
    // The result refers to this object, so a chain begun on a temporary Snapshot has to be copied
    // or used up within the same statement.
    Snapshot& set(Id id, float value)
    {
        values.sound[pomwick::sound::index(id)] = value;
        return *this;
    }
    // The type of the id picks the array, so sound rows and performance controls can be mixed in
    // one chain.
    Snapshot& set(ControlId id, float value)
    {
        values.controls[pomwick::control::index(id)] = value;
        return *this;
    }
    // liveRegions is off in a default context, which is why the sample rows show up in the result;
    // with it on and no patch they would be ignored.
    Controls controls(const Patch* adopted = nullptr, const ControlsContext& context = {}) const
    {
        return pomwick::controlsFrom(values, adopted, context);
    }
    // Rebuilds Controls without a patch or a context, so a test of either has to call controls()
    // itself.
    RackParameters rack(bool offline = false) const
    {
        return pomwick::rackParametersFrom(values, controls(), offline);
    }
};

// Everything derived from one snapshot, so that a single comparison covers all of it.
struct Records
{
    // Must stay ahead of rack: members are initialised in declaration order, and rack is built
    // from this one.
    Controls controls;
    RackParameters rack;
    pomwick::LimiterParameters limiter;

    // Offline is the default because the offline oversampling row has no effect in realtime. While
    // that row is 0 the realtime row still shows through, so either one can be seen to change the
    // records.
    explicit Records(const ParamSnapshot& s, bool offline = true)
        : controls(pomwick::controlsFrom(s, nullptr, {})),
          rack(pomwick::rackParametersFrom(s, controls, offline)),
          limiter(pomwick::limiterParametersFrom(s))
    {
    }
    // Exact and member by member. NaN is unequal to itself, so a NaN left in a compared float
    // makes two records differ even when both came from the same input.
    bool operator==(const Records&) const = default;
};

// One row set to one raw value, and the field that must show it.
struct FieldCase
{
    const char* what;
    Id id;
    float raw;
    // Takes both records so that one table can serve either. Integer and switch fields are cast to
    // float to fit, which is exact up to 2^24; the generation case, 16777215, is just below that.
    std::function<float(const Controls&, const RackParameters&)> field;
    float expected;
};

// Non-finite input gives the row's default and other input is clamped. Integer rows then drop the
// fraction (2.9 gives 2), percent rows are divided by 100 unless the case says they stay percent,
// and times and rates keep their value.
TEST(TypedControls, EachFieldTakesItsRowByTheValueRule)
{
    using C = const Controls&;
    using R = const RackParameters&;
    // Small fine and gain values fall to 0: 0.04 and 0.049 vanish, but a fine of -0.05, half a
    // step, is kept as it is and not rounded to a whole step. The vertical pad axis is flipped, so
    // 100 gives 0. A switch needs more than 0.5 to be on. Ids count routes from 1 and the array
    // from 0, so route 3 is routes[2]. A limit can lie inside the percent scale: feedback 99 gives
    // 0.95, not 0.99.
    const FieldCase cases[] = {
        {"NaN cutoff is the default", Id::bodyCutoff, nan, [](C c, R) { return c.bodyDesign.bodyCutoff; },
         12000.0f},
        {"infinite end is the default", Id::sampleEnd, inf, [](C c, R) { return c.sample.sampleEnd; }, 1.0f},
        {"cutoff below range", Id::bodyCutoff, 1.0f, [](C c, R) { return c.bodyDesign.bodyCutoff; }, 20.0f},
        {"wave shape truncates", Id::bodyWave, 2.9f, [](C c, R) { return float(c.bodyDesign.bodyWave); },
         2.0f},
        {"order truncates", Id::fxOrder, 719.9f, [](C, R r) { return float(r.fxOrder); }, 719.0f},
        {"order clamps", Id::fxOrder, 5000.0f, [](C, R r) { return float(r.fxOrder); }, 719.0f},
        {"octave is not truncated", Id::bodyOctave, 1.5f, [](C c, R) { return c.bodyDesign.bodyOctave; },
         1.5f},
        {"hold is not truncated", Id::fxCrushHold, 4.5f, [](C, R r) { return r.creative.fxCrushHold; }, 4.5f},
        {"fine residue", Id::sampleFine, 0.04f, [](C c, R) { return c.sample.sampleFine; }, 0.0f},
        {"fine at half a step", Id::sampleFine, -0.05f, [](C c, R) { return c.sample.sampleFine; }, -0.05f},
        {"gain residue", Id::sampleGain, 0.049f, [](C c, R) { return c.sample.sampleGain; }, 0.0f},
        {"root truncates", Id::sampleRoot, 60.7f, [](C c, R) { return float(c.sample.sampleRoot); }, 60.0f},
        {"pad top", Id::gestureY, 100.0f, [](C c, R) { return c.gesture.gestureY; }, 0.0f},
        {"pad bottom", Id::gestureY, 0.0f, [](C c, R) { return c.gesture.gestureY; }, 1.0f},
        {"pad x", Id::gestureX, 25.0f, [](C c, R) { return c.gesture.gestureX; }, 0.25f},
        {"pad x depth", Id::gestureXDepth, -40.0f, [](C c, R) { return c.gesture.gestureXDepth; }, -0.4f},
        {"wave level", Id::bodyLevel, 50.0f, [](C c, R) { return c.bodyDesign.bodyLevel; }, 0.5f},
        {"wave sustain", Id::bodySustain, 40.0f, [](C c, R) { return c.envelopes.body.sustain; }, 0.4f},
        {"object release", Id::objectRelease, 900.0f, [](C c, R) { return c.envelopes.object.release; },
         900.0f},
        {"utility sustain", Id::utilitySustain, 30.0f, [](C c, R) { return c.utility.envelope.sustain; },
         0.3f},
        {"utility level", Id::utilityLevel, 80.0f, [](C c, R) { return c.utility.utilityLevel; }, 0.8f},
        {"mod envelope decay", Id::modEnvDecay, 700.0f, [](C c, R) { return c.modulation.modEnv.decay; },
         700.0f},
        {"LFO 2 rate", Id::modLfo2Hz, 7.5f, [](C c, R) { return c.modulation.lfo2.hz; }, 7.5f},
        {"LFO 2 division", Id::modLfo2Division, 5.0f,
         [](C c, R) { return float(c.modulation.lfo2.division); }, 5.0f},
        {"LFO 1 phase", Id::modLfo1Phase, 90.0f, [](C c, R) { return c.modulation.lfo1.phase; }, 90.0f},
        {"route 3 target", Id::modRoute3Target, 5.0f,
         [](C c, R) { return float(c.modulation.routes[2].target); }, 5.0f},
        {"route 3 depth", Id::modRoute3Depth, -50.0f, [](C c, R) { return c.modulation.routes[2].depth; },
         -0.5f},
        {"route 4 source", Id::modRoute4Source, 3.0f,
         [](C c, R) { return float(c.modulation.routes[3].source); }, 3.0f},
        {"key tracking", Id::bodyKeyTracking, -100.0f, [](C c, R) { return c.timbre.bodyKeyTracking; },
         -1.0f},
        {"vibrato stays percent", Id::wheelVibrato, 30.0f, [](C c, R) { return c.controllers.wheelVibrato; },
         30.0f},
        {"expression", Id::expressionDepth, 60.0f, [](C c, R) { return c.controllers.expressionDepth; },
         0.6f},
        {"seam stays percent", Id::objectLoopSeam, 12.5f, [](C c, R) { return c.objectLoopSeam; }, 12.5f},
        {"loop end", Id::objectLoopEnd, 75.0f, [](C c, R) { return c.objectLoopEnd; }, 0.75f},
        {"sketch object depth", Id::sketchObjectDepth, 20.0f, [](C c, R) { return c.sketchObjectDepth; },
         0.2f},
        {"sketch utility tone", Id::sketchUtilityCutoff, -6.0f, [](C c, R) { return c.sketchUtilityCutoff; },
         -5.0f},
        {"glide", Id::glideTime, 250.0f, [](C c, R) { return c.glideTime; }, 250.0f},
        {"switch at one half is off", Id::fxDelayOn, 0.5f, [](C, R r) { return float(r.fxDelayOn); }, 0.0f},
        {"switch above one half is on", Id::fxDelayOn, 0.51f, [](C, R r) { return float(r.fxDelayOn); },
         1.0f},
        {"delay feedback", Id::fxDelayFeedback, 80.0f, [](C, R r) { return r.delay.feedback; }, 0.8f},
        {"delay feedback limit", Id::fxDelayFeedback, 99.0f, [](C, R r) { return r.delay.feedback; }, 0.95f},
        {"delay 2 time", Id::fxDelay2Time, 500.0f, [](C, R r) { return r.delay2.time; }, 500.0f},
        {"delay 2 mix", Id::fxDelay2Mix, 70.0f, [](C, R r) { return r.delay2.mix; }, 0.7f},
        {"delay 2 position", Id::fxDelay2Position, 2.0f, [](C, R r) { return float(r.fxDelay2Position); },
         2.0f},
        {"flanger depth", Id::fxFlangeDepth, 20.0f, [](C, R r) { return r.creative.fxFlangeDepth; }, 0.2f},
        {"flanger 2 depth", Id::fxFlange2Depth, 30.0f, [](C, R r) { return r.flange2.depth; }, 0.3f},
        {"flanger 2 feedback", Id::fxFlange2Feedback, -80.0f, [](C, R r) { return r.flange2.feedback; },
         -0.8f},
        {"phaser 2 rate", Id::fxPhase2Rate, 1.5f, [](C, R r) { return r.phase2.rate; }, 1.5f},
        {"phaser 2 mix", Id::fxPhase2Mix, 10.0f, [](C, R r) { return r.phase2.mix; }, 0.1f},
        {"crush 2 bits", Id::fxCrush2Bits, 3.5f, [](C, R r) { return r.crush2.bits; }, 3.5f},
        {"crush 2 mix", Id::fxCrush2Mix, 90.0f, [](C, R r) { return r.fxCrush2Mix; }, 0.9f},
        {"saturation 2 trim", Id::fxSat2Trim, -12.0f, [](C, R r) { return r.sat2.trim; }, -12.0f},
        {"model 0", Id::fxSatModel, 0.0f, [](C, R r) { return float(r.creative.fxSatModel); }, 0.0f},
        {"model 1", Id::fxSatModel, 1.0f, [](C, R r) { return float(r.creative.fxSatModel); }, 1.0f},
        {"model 2", Id::fxSat2Model, 2.0f, [](C, R r) { return float(r.sat2.model); }, 2.0f},
        {"flanger shape 1", Id::fxFlangeShape, 1.0f, [](C, R r) { return float(r.creative.fxFlangeShape); },
         1.0f},
        {"flanger shape 0", Id::fxFlangeShape, 0.0f, [](C, R r) { return float(r.creative.fxFlangeShape); },
         0.0f},
        {"flanger 2 shape", Id::fxFlange2Shape, 1.0f, [](C, R r) { return float(r.flange2.shape); }, 1.0f},
        {"phaser 2 stages", Id::fxPhase2Stages, 1.0f, [](C, R r) { return float(r.phase2.stages); }, 1.0f},
        {"generation", Id::fxSat2Generation, 16777215.0f, [](C, R r) { return float(r.fxSat2Generation); },
         16777215.0f},
        {"character", Id::fxCharacter, 40.0f, [](C, R r) { return r.shared.fxCharacter; }, 0.4f},
        {"space length", Id::fxLength, 65.0f, [](C, R r) { return r.shared.fxLength; }, 0.65f},
        {"compressor mix", Id::fxCompMix, 40.0f, [](C, R r) { return r.compressor.mix; }, 0.4f},
        {"compressor knee", Id::fxCompKnee, 30.0f, [](C, R r) { return r.compressor.knee; }, 24.0f},
        {"compressor position", Id::fxCompPosition, 3.0f, [](C, R r) { return float(r.fxCompPosition); },
         3.0f},
        {"wheel depth", Id::fxWheelDepth, 50.0f, [](C, R r) { return r.creative.fxWheelDepth; }, 0.5f},
    };
    for (const auto& c : cases)
    {
        // A fresh snapshot for each case, so no row set by an earlier case carries over. Plain
        // auto makes the copy that outlives the temporary.
        const auto snapshot = Snapshot{}.set(c.id, c.raw);
        const auto controls = snapshot.controls();
        // Allows four float steps of difference, since a scaled percentage may end a bit away from
        // a literal such as 0.8f. Integers cast to float get the same tolerance, which for small
        // ones is far below 1.
        EXPECT_FLOAT_EQ(c.field(controls, snapshot.rack()), c.expected) << c.what;
    }
}

TEST(TypedControls, PerformanceControlsAreClampedButNotQuantised)
{
    // One value inside its range, one below it, one NaN and one above it; output and sketchAmount
    // stay unset and must show their defaults.
    const auto controls = Snapshot{}
                              .set(ControlId::pace, 3.0f)
                              .set(ControlId::texture, 10.0f)
                              .set(ControlId::tail, nan)
                              .set(ControlId::balance, 1.5f)
                              .controls();
    EXPECT_EQ(controls.pace, 3.0f); // the tree's four values are its own business
    // 10 lies below the range and is raised to its lower limit. The NaN given to tail has no
    // nearest limit, so it becomes the default, 180.
    EXPECT_EQ(controls.texture, 25.0f);
    EXPECT_EQ(controls.tail, 180.0f);
    EXPECT_EQ(controls.balance, 1.0f);
    EXPECT_EQ(controls.output, 0.8f);
    EXPECT_EQ(controls.sketchAmount, 0.25f);
}

// When the two rows cross, start gives way and end is kept. Start is held at least 0.001 below
// end, so the region can't become empty.
TEST(TypedControls, SampleStartStaysBeforeTheEnd)
{
    struct Case
    {
        float start, end, expectedStart, expectedEnd;
    };
    // 99.9 and 50 percent: start is pulled down to 0.5 - 0.001 = 0.499. With end at 0.1 percent,
    // or 0.001, the same gap leaves start exactly at 0. The last pair is in order already and is
    // just scaled.
    const Case cases[] = {
        {99.9f, 50.0f, 0.499f, 0.5f},
        {10.0f, 0.1f, 0.0f, 0.001f},
        {20.0f, 80.0f, 0.2f, 0.8f},
    };
    for (const auto& c : cases)
    {
        const auto sample =
            Snapshot{}.set(Id::sampleStart, c.start).set(Id::sampleEnd, c.end).controls().sample;
        EXPECT_FLOAT_EQ(sample.sampleStart, c.expectedStart) << c.start << " .. " << c.end;
        EXPECT_FLOAT_EQ(sample.sampleEnd, c.expectedEnd) << c.start << " .. " << c.end;
        EXPECT_LT(sample.sampleStart, sample.sampleEnd);
    }
}

// Hold is derived from two rows: playback on and loop off. With both on, loop wins.
TEST(TypedControls, ObjectHoldNeedsPlaybackWithoutLoop)
{
    struct Case
    {
        float playback, loop;
        bool hold;
    };
    for (const auto& c : {Case{1, 0, true}, Case{1, 1, false}, Case{0, 0, false}, Case{0, 1, false}})
    {
        const auto e =
            Snapshot{}.set(Id::samplePlayback, c.playback).set(Id::objectLoop, c.loop).controls().envelopes;
        EXPECT_EQ(e.objectHold, c.hold) << c.playback << " " << c.loop;
        // Loop follows its own row even with playback off, so a reader of the record can't take it
        // as a sign that playback is on.
        EXPECT_EQ(e.objectLoop, c.loop > 0.5f);
        // The body envelope has the same two flags, but the object rows must not leak into them.
        EXPECT_FALSE(e.bodyHold || e.bodyLoop);
    }
}

// The Object layer must play with the settings its prepared audio was made for.
TEST(TypedControls, AdoptedPatchDecidesTheSampleSettings)
{
    // These values differ from the parameters set below and from a default record, so a result
    // from the wrong source can't match by chance: root is 61 here, 40 from the parameters and 48
    // by default.
    SampleParameters prepared;
    prepared.sampleRegion = true;
    prepared.sampleRoot = 61;
    prepared.sampleStart = 0.25f;
    prepared.sampleFlex = true;

    // Only the pointer's presence matters here; it is never read.
    const auto owner = std::make_shared<int>(0);
    // This is the aliasing constructor of shared_ptr: the pointer has the bank's type, but
    // ownership stays with the int. The last release therefore deletes an int, and no
    // PreparedFlexBank destructor runs.
    const std::shared_ptr<const pomwick::PreparedFlexBank> bank(
        owner, reinterpret_cast<const pomwick::PreparedFlexBank*>(owner.get()));

    // preparedFor and flexBank vary independently, because without live regions the patch counts
    // only when it has both.
    enum class Adopted
    {
        none,
        plain,        // a Patch without prepared data
        withPrepared, // `preparedFor` without a flex bank
        preparedFlex, // `preparedFor` and a flex bank
        flexOnly,     // a flex bank without `preparedFor`
    };
    // Here, defaults means a default-constructed SampleParameters, not a conversion of the table
    // defaults.
    enum class Expect
    {
        defaults,
        parameters,
        parametersWithoutFlex,
        preparedFor,
    };
    struct Case
    {
        bool live;
        bool flexParameter;
        Adopted adopted;
        Expect expect;
    };
    // With live regions the parameters have no say: the result is preparedFor if the patch has
    // one, otherwise the defaults. Without them the parameters win unless the patch has both
    // preparedFor and a flex bank. The same withPrepared patch thus gives root 61 live and root 40
    // otherwise. A flex row that is on without that pair is reported as off, and the other sample
    // rows still apply.
    const Case cases[] = {
        {true, false, Adopted::none, Expect::defaults},
        {true, true, Adopted::plain, Expect::defaults},
        {true, false, Adopted::withPrepared, Expect::preparedFor},
        {true, true, Adopted::preparedFlex, Expect::preparedFor},
        {false, false, Adopted::none, Expect::parameters},
        {false, false, Adopted::withPrepared, Expect::parameters},
        {false, false, Adopted::preparedFlex, Expect::preparedFor},
        {false, false, Adopted::flexOnly, Expect::parameters},
        {false, true, Adopted::none, Expect::parametersWithoutFlex},
        {false, true, Adopted::withPrepared, Expect::parametersWithoutFlex},
        {false, true, Adopted::flexOnly, Expect::parametersWithoutFlex},
        {false, true, Adopted::preparedFlex, Expect::preparedFor},
    };
    for (const auto& c : cases)
    {
        const auto snapshot = Snapshot{}
                                  .set(Id::sampleRegion, 1.0f)
                                  .set(Id::sampleRoot, 40.0f)
                                  .set(Id::sampleEnd, 60.0f)
                                  .set(Id::sampleFlex, c.flexParameter ? 1.0f : 0.0f);
        Patch patch;
        if (c.adopted == Adopted::withPrepared || c.adopted == Adopted::preparedFlex)
            patch.preparedFor = prepared;
        if (c.adopted == Adopted::preparedFlex || c.adopted == Adopted::flexOnly)
            patch.flexBank = bank;
        ControlsContext context;
        context.liveRegions = c.live;
        // none passes a null pointer and plain an empty Patch: two ways of having nothing
        // prepared, which both give the defaults when live.
        const auto sample = snapshot.controls(c.adopted == Adopted::none ? nullptr : &patch, context).sample;

        SampleParameters expected;
        // Using the library's own row conversion keeps this test about which source wins, not
        // about how a row is scaled.
        auto fromParameters = pomwick::sampleParametersFrom(snapshot.values.sound);
        switch (c.expect)
        {
        case Expect::defaults:
            break;
        case Expect::parameters:
            expected = fromParameters;
            break;
        case Expect::parametersWithoutFlex:
            expected = fromParameters;
            // The row may ask for flex, but without audio prepared for it the block must not be
            // told to play that way.
            expected.sampleFlex = false;
            break;
        case Expect::preparedFor:
            expected = prepared;
            break;
        }
        EXPECT_EQ(sample, expected) << "live " << c.live << ", flex " << c.flexParameter << ", adopted "
                                    << int(c.adopted);
    }
    // Pins the conversion to a known number. In the loop it supplies the expected value too, so a
    // conversion that ignored its rows could agree with itself there.
    EXPECT_EQ(pomwick::sampleParametersFrom(Snapshot{}.set(Id::sampleRoot, 40.0f).values.sound).sampleRoot,
              40);
    EXPECT_EQ(SampleParameters{}.sampleRoot, 48); // not the table's 43
}

// The brown noise switch outranks the rows it affects: it forces family 2 and colour 2 in the body
// and colour 2 in the utility layer, whatever those rows hold.
TEST(TypedControls, BrownNoiseForcesTheNoiseFamilyAndColour)
{
    struct Case
    {
        float family, colour, brown;
        std::int32_t expectedFamily;
        std::uint32_t expectedColour;
    };
    // With brown off the rows pass through, as in {2, 1, 0, 2, 1}. With it on, family 1 and colour
    // 1 still come out as 2 and 2.
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {2, 1, 0, 2, 1}, {0, 0, 1, 2, 2}, {1, 1, 1, 2, 2},
    };
    for (const auto& c : cases)
    {
        const auto controls = Snapshot{}
                                  .set(Id::bodySourceFamily, c.family)
                                  .set(Id::bodyNoiseColor, c.colour)
                                  .set(Id::bodyBrownNoise, c.brown)
                                  .set(Id::utilityColor, c.colour)
                                  .set(Id::utilityBrownNoise, c.brown)
                                  .controls();
        EXPECT_EQ(controls.bodyDesign.bodySourceFamily, c.expectedFamily) << c.family << c.colour << c.brown;
        EXPECT_EQ(controls.bodyDesign.bodyNoiseColor, c.expectedColour) << c.family << c.colour << c.brown;
        // The utility layer reads its own pair of rows, set above to the same values as the
        // body's, so one expected colour serves both.
        EXPECT_EQ(controls.utility.utilityColor, c.expectedColour) << c.family << c.colour << c.brown;
    }
}

// The raw family row decides where the edge comes from: family 1 reads bodyPulseEdge, family 0
// reads bodyEdge. A render context that asks for a comparison can put its own value in place of
// the row's.
TEST(TypedControls, WaveEdgeFollowsTheFamilyAndTheRenderContext)
{
    struct Case
    {
        const char* what;
        float family, edge, pulseEdge, brown;
        pomwick::BodyPhaseRenderContext context;
        double expectedEdge;
        bool expectedPulseEdge;
    };
    // In a neutral context, pulseEdge tells whether that row is above 0, even for a wave. A
    // comparison of 0.25 replaces the edge outside family 1; on a pulse it does so only if the
    // context's flag is true, otherwise 30 percent stays 0.3. That flag also turns pulseEdge on
    // although the row is 0. Brown noise changes bodySourceFamily to 2, yet the edge is still
    // chosen by the row's family 1, giving 0.7 and not 0.4.
    const Case cases[] = {
        {"neutral wave", 0, 40, 70, 0, {}, 0.4, true},
        {"neutral pulse", 1, 40, 70, 0, {}, 0.7, true},
        {"pulse edge off", 1, 40, 0, 0, {}, 0.0, false},
        {"brown noise keeps the parameter's family", 1, 40, 70, 1, {}, 0.7, true},
        {"comparison on a wave", 2, 40, 0, 0, {0.0, 0.25, false}, 0.25, false},
        {"comparison without pulse edge on a pulse", 1, 40, 30, 0, {0.0, 0.25, false}, 0.3, true},
        {"comparison with pulse edge on a pulse", 1, 40, 0, 0, {0.0, 0.25, true}, 0.25, true},
    };
    for (const auto& c : cases)
    {
        ControlsContext context;
        context.body = c.context;
        const auto design = Snapshot{}
                                .set(Id::bodySourceFamily, c.family)
                                .set(Id::bodyEdge, c.edge)
                                .set(Id::bodyPulseEdge, c.pulseEdge)
                                .set(Id::bodyBrownNoise, c.brown)
                                .controls(nullptr, context)
                                .bodyDesign;
        // The percentage has to be divided in double: 0.4f widened to double is off by about 6e-9,
        // far more than this check allows.
        EXPECT_DOUBLE_EQ(design.edge, c.expectedEdge) << c.what;
        EXPECT_EQ(design.pulseEdge, c.expectedPulseEdge) << c.what;
        EXPECT_EQ(design.phaseComparison, c.context.phaseComparison) << c.what;
    }
}

// The pad adds an offset to the stored value and the sum is clamped to 0..1. An axis contributes
// its distance from the centre, scaled by the sketch amount and its own signed depth, and two axes
// on one target add up.
TEST(TypedControls, GesturePadMovesCharacterAndSpace)
{
    struct Case
    {
        const char* what;
        float input, xTarget, yTarget, x, y, depth, amount, xDepth, yDepth, character, space;
        float expectedCharacter, expectedSpace;
    };
    // Target 9 is character and 10 is space. In the first row x is 0.5 from the centre, so 0.8 +
    // 0.5 clamps to 1. With both axes at 75 and amount 0.5, each gives 0.25 * 0.5 = 0.125, so 0.5
    // becomes 0.75; y at 25 turns its part negative and the two cancel. The top of the pad is
    // stored as gestureY 0 but counts upwards, so space goes from 0.2 to 0.7.
    const Case cases[] = {
        {"offset of one half clamps", 1, 9, 0, 100, 50, 100, 1, 100, 100, 80, 0, 1.0f, 0.0f},
        {"input off", 0, 9, 10, 100, 0, 100, 1, 100, 100, 80, 20, 0.8f, 0.2f},
        {"vertical on space, top of the pad", 1, 0, 10, 50, 100, 100, 1, 100, 100, 0, 20, 0.0f, 0.7f},
        {"negative depth pulls down", 1, 10, 0, 100, 50, 100, 1, -100, 100, 0, 20, 0.0f, 0.0f},
        {"both axes add on character", 1, 9, 9, 75, 75, 100, 0.5f, 100, 100, 50, 0, 0.75f, 0.0f},
        {"opposite axes cancel", 1, 9, 9, 75, 25, 100, 0.5f, 100, 100, 50, 0, 0.5f, 0.0f},
        {"sketch amount scales", 1, 9, 0, 100, 50, 100, 0.5f, 100, 100, 50, 0, 0.75f, 0.0f},
        {"other targets are ignored", 1, 3, 11, 100, 100, 100, 1, 100, 100, 30, 30, 0.3f, 0.3f},
    };
    for (const auto& c : cases)
    {
        // The amount is a performance control and the others are sound rows. Both kinds meet in
        // the rack because rack() builds Controls from the same snapshot first.
        const auto shared = Snapshot{}
                                .set(Id::gestureInput, c.input)
                                .set(Id::gestureXTarget, c.xTarget)
                                .set(Id::gestureYTarget, c.yTarget)
                                .set(Id::gestureX, c.x)
                                .set(Id::gestureY, c.y)
                                .set(Id::gestureDepth, c.depth)
                                .set(ControlId::sketchAmount, c.amount)
                                .set(Id::gestureXDepth, c.xDepth)
                                .set(Id::gestureYDepth, c.yDepth)
                                .set(Id::fxCharacter, c.character)
                                .set(Id::fxSpace, c.space)
                                .rack()
                                .shared;
        EXPECT_FLOAT_EQ(shared.fxCharacter, c.expectedCharacter) << c.what;
        EXPECT_FLOAT_EQ(shared.fxSpace, c.expectedSpace) << c.what;
    }
}

// In realtime the offline row is ignored. Offline, a 0 in that row means to follow the realtime
// row, and a value n above 0 means setting n - 1.
TEST(TypedControls, OfflineRenderingPicksItsOwnOversampling)
{
    struct Case
    {
        bool offline;
        float realtime, render;
        std::int32_t expected;
    };
    // {true, 1, 3, 2}: 3 - 1 = 2, and the realtime 1 plays no part. {true, 3, 1, 0}: 1 selects
    // setting 0 outright. The shift by one is needed because the row's own 0 is taken by the
    // follow rule.
    const Case cases[] = {
        {false, 2, 3, 2}, {true, 2, 0, 2}, {true, 1, 3, 2}, {true, 0, 4, 3}, {true, 3, 1, 0}};
    for (const auto& c : cases)
    {
        const auto rack = Snapshot{}
                              .set(Id::fxOversampleRealtime, c.realtime)
                              .set(Id::fxOversampleOffline, c.render)
                              .rack(c.offline);
        EXPECT_EQ(rack.creative.oversampling, c.expected)
            << c.offline << " " << c.realtime << " " << c.render;
    }
}

// Infinity counts as a missing value and not as a very large one, so it gives the default, while
// 1e30 gives the same as the row's maximum.
TEST(TypedControls, NonFiniteValuesGiveTheDefaultsAndHugeOnesTheLimits)
{
    const Records defaults(ParamSnapshot::defaults());
    for (const float bad : {nan, inf, -inf})
    {
        ParamSnapshot snapshot;
        // Filling the arrays brings in rows added to the tables later without a change here.
        snapshot.controls.fill(bad);
        snapshot.sound.fill(bad);
        EXPECT_TRUE(Records(snapshot) == defaults) << bad;
    }
    // The expected records come from the limits in the tables, so a changed range needs no edit in
    // this test.
    ParamSnapshot maxima, minima, huge, tiny;
    for (std::size_t i = 0; i < pomwick::sound::count; ++i)
    {
        maxima.sound[i] = pomwick::sound::parameters[i].maximum;
        minima.sound[i] = pomwick::sound::parameters[i].minimum;
    }
    for (std::size_t i = 0; i < pomwick::control::count; ++i)
    {
        maxima.controls[i] = pomwick::control::parameters[i].maximum;
        minima.controls[i] = pomwick::control::parameters[i].minimum;
    }
    // 1e30 is finite but far beyond a 32-bit integer, and casting such a float is undefined in
    // C++. Integer rows therefore have to be clamped before they are truncated.
    huge.controls.fill(1e30f);
    huge.sound.fill(1e30f);
    tiny.controls.fill(-1e30f);
    tiny.sound.fill(-1e30f);
    // Both sides go through the full conversion, so rules that combine rows, such as start before
    // end, apply equally to each.
    EXPECT_TRUE(Records(huge) == Records(maxima));
    EXPECT_TRUE(Records(tiny) == Records(minima));
}

// Every sound row reaches some record: moving it from its default changes what the block reads.
TEST(TypedControls, EveryRowReachesTheRecords)
{
    // One row moves at a time against this baseline, so it has to show while the other rows are at
    // their defaults.
    const Records baseline(ParamSnapshot::defaults());
    for (std::size_t i = 0; i < pomwick::sound::count; ++i)
    {
        // Flex reaches the block only through the Patch prepared for it.
        if (i == pomwick::sound::index(Id::sampleFlex))
            continue;
        const auto& row = pomwick::sound::parameters[i];
        auto snapshot = ParamSnapshot::defaults();
        // A row whose default is its maximum goes to its minimum instead; otherwise it would not
        // move, and the comparison would fail although the row is read.
        snapshot.sound[i] = row.defaultValue != row.maximum ? row.maximum : row.minimum;
        EXPECT_FALSE(Records(snapshot) == baseline) << row.id;
    }
    // Unlike the loop over the sound table, this list is written out, so a new performance control
    // is not covered until it is added here.
    for (const auto id : {ControlId::pace, ControlId::texture, ControlId::tail, ControlId::output,
                          ControlId::balance, ControlId::sketchAmount})
    {
        const auto& row = pomwick::control::row(id);
        auto snapshot = ParamSnapshot::defaults();
        snapshot.controls[pomwick::control::index(id)] =
            row.defaultValue != row.maximum ? row.maximum : row.minimum;
        EXPECT_FALSE(Records(snapshot) == baseline) << row.id;
    }
}

// The initial rack is a realtime conversion of the defaults with both delay mixes at 0. The delay
// still counts as present.
TEST(TypedControls, RecordsBeforeTheFirstBlock)
{
    const auto defaults = ParamSnapshot::defaults();
    auto expected =
        pomwick::rackParametersFrom(defaults, pomwick::controlsFrom(defaults, nullptr, {}), false);
    // Shows that the override below changes something: if the first delay's default mix were 0,
    // its part of the test could not tell the initial record from a plain conversion.
    EXPECT_GT(expected.delay.mix, 0.0f);
    expected.delay.mix = 0.0f;
    expected.delay2.mix = 0.0f;
    EXPECT_TRUE(pomwick::initialRackParameters() == expected);
    EXPECT_TRUE(pomwick::initialRackParameters().fxDelayPresent);
    // Compared with literal numbers and not with a conversion, so a change to the initial limiter
    // values has to be made here too.
    const auto limiter = pomwick::initialLimiterParameters();
    EXPECT_EQ(limiter.drive, 0.0f);
    EXPECT_EQ(limiter.ceiling, -1.0f);
    EXPECT_EQ(limiter.release, 100.0f);
}

TEST(TypedControls, ContextPointersPassThrough)
{
    ControlsContext context;
    // The three pointers are addresses inside context cast to unrelated types. They may be
    // compared but not read through, so controlsFrom has to hand them on without looking at the
    // data.
    context.kernel = reinterpret_cast<const pomwick::PreparedSampleReadKernel*>(&context);
    context.bank = reinterpret_cast<const pomwick::PreparedBodyBank*>(&context.body);
    context.extendedBank = reinterpret_cast<const pomwick::PreparedExtendedBodyBank*>(&context.liveRegions);
    const auto controls = Snapshot{}.controls(nullptr, context);
    EXPECT_EQ(controls.kernel, context.kernel);
    EXPECT_EQ(controls.bodyDesign.bank, context.bank);
    EXPECT_EQ(controls.bodyDesign.extendedBank, context.extendedBank);
}

// The records are built for a block of audio, where a heap call could wait on a lock and miss the
// deadline.
TEST(TypedControls, BuildingTheBlockRecordsDoesNotAllocate)
{
    if (!pomwick::test::AllocationCounter::available())
        GTEST_SKIP() << "allocation hooks are not available in this build";
    // The patch and the snapshot are made ahead of the counter, so their own set-up stays out of
    // the count.
    Patch patch;
    patch.preparedFor = SampleParameters{};
    // Input on and target 9 bring the pad's offset on character into the run; liveRegions and
    // preparedFor below add the adopted sample settings. The copy of values outlives the temporary
    // Snapshot.
    const auto snapshot = Snapshot{}.set(Id::gestureInput, 1.0f).set(Id::gestureXTarget, 9.0f).values;
    ControlsContext context;
    context.liveRegions = true;
    pomwick::test::AllocationCounter counter;
    {
        pomwick::test::RealtimeScope realtime;
        const auto controls = pomwick::controlsFrom(snapshot, &patch, context);
        const auto rack = pomwick::rackParametersFrom(snapshot, controls, false);
        const auto limiter = pomwick::limiterParametersFrom(snapshot);
        EXPECT_TRUE(rack.fxDelayPresent);
        EXPECT_EQ(limiter.ceiling, -1.0f);
    }
    EXPECT_EQ(counter.allocations(), 0u);
    // A free is as unwelcome as an allocation, since it can take the same heap lock.
    EXPECT_EQ(counter.frees(), 0u);
}
} // namespace
