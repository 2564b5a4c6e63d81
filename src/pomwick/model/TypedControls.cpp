/*
 * Turns the flat value tables of a snapshot into the typed records that the engine and the rack
 * read. Sound rows are read through SoundReader, which makes a value legal by its table row before
 * it becomes a flag, an integer or a fraction. controlsFrom builds the Controls and may take the
 * sample settings from the adopted patch instead of the snapshot. rackParametersFrom needs those
 * finished Controls, because the gesture and sketch amount move two shared effects. The initial
 * functions run the same paths on the default snapshot, and no state is kept between calls.
 */
#include "pomwick/model/TypedControls.h"

#include "pomwick/model/ValueRule.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{
using sound::Id;

// Reads sound rows by the table rule.
class SoundReader
{
public:
    explicit SoundReader(const sound::Values& valuesToRead) noexcept : values(valuesToRead) {}

    // The other accessors all build on this one, so none of them sees a value the table rule has
    // not passed.
    float clamp(Id id) const noexcept { return sound::legalValue(sound::row(id), values[sound::index(id)]); }
    bool on(Id id) const noexcept { return clamp(id) > 0.5f; }
    // The cast drops any fraction rather than rounding, so 2.9 would become 2.
    std::int32_t whole(Id id) const noexcept { return static_cast<std::int32_t>(clamp(id)); }
    // The two spellings of a percentage give different float roundings; each record uses its own.
    float percent(Id id) const noexcept { return clamp(id) / 100.0f; }
    // Not interchangeable with percent: 0.01f is itself a rounded number, so swapping the two can
    // change the last bit of a result and make equal settings compare as different.
    float hundredth(Id id) const noexcept { return clamp(id) * 0.01f; }
    // 1 only when the enumeration is exactly 1.
    std::int32_t oneOrZero(Id id) const noexcept { return whole(id) == 1 ? 1 : 0; }
    // The saturation models 1 and 2; anything else is model 0.
    std::int32_t model(Id id) const noexcept
    {
        const auto m = whole(id);
        return (m == 1 || m == 2) ? m : 0;
    }
    // Brown wins when both rows are on. The result is 2 for brown, 1 for pink and 0 when neither
    // is on.
    std::uint32_t noiseColor(Id brown, Id pink) const noexcept
    {
        return on(brown) ? 2u : (on(pink) ? 1u : 0u);
    }

private:
    // A reference, not a copy, so a reader must not outlive the values it was built from.
    const sound::Values& values;
};

// The counterpart of SoundReader::clamp for the control table, which has its own rows and its own
// array in the snapshot.
float controlValue(const ParamSnapshot& snapshot, control::Id id) noexcept
{
    return sound::legalValue(control::row(id), snapshot.controls[control::index(id)]);
}

// A magnitude below 0.05 (half the row's step) counts as 0.
float withoutResidue(float value) noexcept
{
    // For example, -0.03 becomes 0 while 0.1 stays as it is.
    return std::abs(value) < 0.05f ? 0.0f : value;
}

// Shared by the body, object, utility and modulation envelopes. Only the sustain is scaled, from
// percent to a fraction; the attack, decay and release keep the units of their rows. The three
// curve numbers are fixed here and have no rows.
AdsrParameters envelope(const SoundReader& in, Id attack, Id decay, Id sustain, Id release) noexcept
{
    AdsrParameters adsr;
    adsr.attack = in.clamp(attack);
    adsr.decay = in.clamp(decay);
    adsr.sustain = in.percent(sustain);
    adsr.release = in.clamp(release);
    adsr.attackCurve = 1;
    adsr.decayCurve = 2;
    adsr.releaseCurve = 2;
    return adsr;
}

LayerEnvelopeSettings envelopesFrom(const SoundReader& in) noexcept
{
    LayerEnvelopeSettings e;
    e.bodyEnvelope = in.on(Id::bodyEnvelope);
    // Hold and loop are fixed off for the body; only the object below takes them from rows.
    e.bodyHold = false;
    e.body = envelope(in, Id::bodyAttack, Id::bodyDecay, Id::bodySustain, Id::bodyRelease);
    e.bodyLoop = false;
    e.objectEnvelope = in.on(Id::objectEnvelope);
    // Looping wins over holding: with sample playback and the loop both on, the hold is off and
    // objectLoop is on.
    e.objectHold = in.on(Id::samplePlayback) && !in.on(Id::objectLoop);
    e.object = envelope(in, Id::objectAttack, Id::objectDecay, Id::objectSustain, Id::objectRelease);
    e.objectLoop = in.on(Id::objectLoop);
    return e;
}

SampleParameters sampleFrom(const SoundReader& in) noexcept
{
    SampleParameters s;
    s.sampleRegion = in.on(Id::sampleRegion);
    s.sampleTracking = in.on(Id::sampleTracking);
    s.sampleRoot = in.whole(Id::sampleRoot);
    s.sampleFine = withoutResidue(in.clamp(Id::sampleFine));
    // Read before the start, which is limited by it: an end of 50 and a start of 80 percent give
    // 0.5 and 0.499. The inner max keeps that limit from going negative when the end is near 0.
    s.sampleEnd = in.percent(Id::sampleEnd);
    // The start always lies at least 0.001 before the end.
    s.sampleStart = std::min(in.percent(Id::sampleStart), std::max(s.sampleEnd - 0.001f, 0.0f));
    s.sampleFadeIn = in.clamp(Id::sampleFadeIn);
    s.sampleFadeOut = in.clamp(Id::sampleFadeOut);
    s.sampleGain = withoutResidue(in.clamp(Id::sampleGain));
    s.sampleFlex = in.on(Id::sampleFlex);
    return s;
}

// The Object layer plays with the settings its prepared region and flex bank were made for, even while
// the parameters already ask for something else.
SampleParameters adoptedSample(SampleParameters fromParameters, const Patch* adopted,
                               bool liveRegions) noexcept
{
    // A null patch counts as nothing prepared, so callers may pass null before any patch has been
    // adopted.
    const bool prepared = adopted != nullptr && adopted->preparedFor.has_value();
    const bool hasFlexBank = adopted != nullptr && adopted->flexBank != nullptr;
    // With live regions the parameters are not consulted at all. Until something is prepared, the
    // defaults apply, which play the whole source at root note 48.
    if (liveRegions)
        return prepared ? *adopted->preparedFor : SampleParameters{};
    if (fromParameters.sampleFlex)
    {
        if (prepared && hasFlexBank)
            return *adopted->preparedFor;
        // Flex is wanted but no usable bank is attached. Only the flag is dropped, so the region,
        // tuning, fades and gain asked for still apply. The argument is a copy, so the caller's
        // record is untouched.
        fromParameters.sampleFlex = false;
        return fromParameters;
    }
    // The reverse change: flex is already off in the parameters, but the adopted patch still
    // carries a bank, so its own settings stay in force until another patch replaces it.
    if (hasFlexBank && prepared)
        return *adopted->preparedFor;
    return fromParameters;
}

// Gives the edge as a fraction: a row value of 25 becomes 0.25. A nonzero comparison value from
// the context can replace the row, and is then returned as it is, without the division by 100.
double bodyEdge(const SoundReader& in, const BodyPhaseRenderContext& context) noexcept
{
    // The family as the parameter holds it, even when Brown noise forces the record's family to 2.
    const bool pulseFamily = in.clamp(Id::bodySourceFamily) == 1.0f;
    const double comparison = context.edgeComparison;
    float x = 0.0f;
    if (!pulseFamily)
    {
        if (comparison != 0.0)
            return comparison;
        x = in.clamp(Id::bodyEdge);
    }
    else
    {
        x = in.clamp(Id::bodyPulseEdge);
        // The pulse family takes the comparison value only when the context also sets pulseEdge;
        // the other families need no such flag.
        if (context.pulseEdge && comparison != 0.0)
            return comparison;
    }
    // Widened before dividing, so the quotient is not rounded to float first.
    return static_cast<double>(x) / 100.0;
}

// Combines the sound rows with what only the context knows: the two banks and the comparison
// settings. The cutoff, resonance, octave, fine and pulse width keep their row units, while the
// level becomes a fraction.
BodyDesignParameters bodyDesignFrom(const SoundReader& in, const ControlsContext& context) noexcept
{
    const bool brown = in.on(Id::bodyBrownNoise);
    BodyDesignParameters b;
    b.bodyWave = in.whole(Id::bodyWave);
    b.bodyFilter = in.on(Id::bodyFilter);
    b.bodyCutoff = in.clamp(Id::bodyCutoff);
    b.bodyResonance = in.clamp(Id::bodyResonance);
    b.bodyOctave = in.clamp(Id::bodyOctave);
    b.bodyFine = in.clamp(Id::bodyFine);
    b.bodyLevel = in.percent(Id::bodyLevel);
    b.bodySourceRevision = in.whole(Id::bodySourceRevision);
    b.bank = context.bank;
    b.bodyExtendedBandwidth = in.on(Id::bodyExtendedBandwidth);
    b.extendedBank = context.extendedBank;
    b.phaseComparison = context.body.phaseComparison;
    b.bodyClassicSource = in.whole(Id::bodyClassicSource);
    // Brown noise overrides the chosen family, and noiseColor below gives 2 for the same switch,
    // so the two fields agree.
    b.bodySourceFamily = brown ? 2 : in.whole(Id::bodySourceFamily);
    b.bodyPulseWidth = in.clamp(Id::bodyPulseWidth);
    b.edge = bodyEdge(in, context.body);
    // Either source is enough: the context flag, or a pulse edge row above 0. bodyEdge, in
    // contrast, looks at the context flag alone.
    b.pulseEdge = context.body.pulseEdge || in.clamp(Id::bodyPulseEdge) > 0.0f;
    b.bodyNoiseColor = in.noiseColor(Id::bodyBrownNoise, Id::bodyNoiseColor);
    return b;
}

UtilityParameters utilityFrom(const SoundReader& in) noexcept
{
    UtilityParameters u;
    u.utilityEnabled = in.on(Id::utilityEnabled);
    u.utilityColor = in.noiseColor(Id::utilityBrownNoise, Id::utilityColor);
    u.utilityLevel = in.percent(Id::utilityLevel);
    u.envelope = envelope(in, Id::utilityAttack, Id::utilityDecay, Id::utilitySustain, Id::utilityRelease);
    u.utilityFilter = in.on(Id::utilityFilter);
    u.utilityCutoff = in.clamp(Id::utilityCutoff);
    u.utilityResonance = in.clamp(Id::utilityResonance);
    return u;
}

// The eight rows of one LFO, in table order from its "On" row.
LfoParameters lfoFrom(const SoundReader& in, Id on) noexcept
{
    // Steps from the "On" row by plain enum arithmetic, so the same code serves both LFOs.
    // Inserting or moving a row inside the block means changing these offsets too.
    const auto at = [on](std::uint64_t offset)
    { return static_cast<Id>(static_cast<std::uint64_t>(on) + offset); };
    LfoParameters lfo;
    lfo.on = in.on(on);
    lfo.shape = in.whole(at(1));
    lfo.mode = in.whole(at(2));
    lfo.tempo = in.on(at(3));
    lfo.hz = in.clamp(at(4));
    lfo.division = in.whole(at(5));
    lfo.phase = in.clamp(at(6));
    lfo.unipolar = in.on(at(7));
    return lfo;
}

ModulationParameters modulationFrom(const SoundReader& in) noexcept
{
    // These checks tie the offset arithmetic to the table: an LFO spans eight rows, the second
    // follows directly after the first, and four routes of three rows each lie in one run. A table
    // edit that breaks one of these distances stops the build.
    static_assert(sound::index(Id::modLfo1Unipolar) == sound::index(Id::modLfo1On) + 7);
    static_assert(sound::index(Id::modLfo2On) == sound::index(Id::modLfo1On) + 8);
    static_assert(sound::index(Id::modLfo2Unipolar) == sound::index(Id::modLfo2On) + 7);
    static_assert(sound::index(Id::modRoute2Source) == sound::index(Id::modRoute1Source) + 3);
    static_assert(sound::index(Id::modRoute4Depth) == sound::index(Id::modRoute1Source) + 11);
    ModulationParameters m;
    m.lfo1 = lfoFrom(in, Id::modLfo1On);
    m.lfo2 = lfoFrom(in, Id::modLfo2On);
    m.modEnvOn = in.on(Id::modEnvOn);
    m.modEnv = envelope(in, Id::modEnvAttack, Id::modEnvDecay, Id::modEnvSustain, Id::modEnvRelease);
    for (std::size_t r = 0; r < m.routes.size(); ++r)
    {
        // Route r starts 3 * r rows after the first source. For the fourth route r is 3, so its
        // source is 9 rows on and its depth 11, the distance asserted above. The sum is cast back
        // to Id, so index must equal the enum's own number.
        const auto first = sound::index(Id::modRoute1Source) + 3 * r;
        m.routes[r].source = in.whole(static_cast<Id>(first));
        m.routes[r].target = in.whole(static_cast<Id>(first + 1));
        m.routes[r].depth = in.percent(static_cast<Id>(first + 2));
    }
    return m;
}

// Only the expression depth is scaled to a fraction; the cutoff, vibrato and rate keep their row
// units.
ControllerParameters controllersFrom(const SoundReader& in) noexcept
{
    ControllerParameters c;
    c.pressureMode = in.whole(Id::pressureMode);
    c.pressureCutoff = in.clamp(Id::pressureCutoff);
    c.wheelVibrato = in.clamp(Id::wheelVibrato);
    c.wheelRate = in.clamp(Id::wheelRate);
    c.expressionDepth = in.percent(Id::expressionDepth);
    c.wheelPhase = in.whole(Id::wheelPhase);
    return c;
}

GestureParameters gestureFrom(const SoundReader& in) noexcept
{
    GestureParameters g;
    g.gestureAssignment = in.whole(Id::gestureAssignment);
    g.gestureInput = in.on(Id::gestureInput);
    g.gestureX = in.percent(Id::gestureX);
    // Flipped so that the stored value grows downwards: a row value of 80 is stored as 0.2.
    // sharedFrom flips it back when it works out the vertical offset.
    g.gestureY = 1.0f - in.percent(Id::gestureY);
    g.gestureDepth = in.percent(Id::gestureDepth);
    g.gestureXTarget = in.whole(Id::gestureXTarget);
    g.gestureYTarget = in.whole(Id::gestureYTarget);
    g.gestureXDepth = in.percent(Id::gestureXDepth);
    g.gestureYDepth = in.percent(Id::gestureYDepth);
    return g;
}

// Percentages here all go through hundredth, so a new one should do the same to keep the rounding
// consistent.
CreativeParameters creativeFrom(const SoundReader& in, bool offline) noexcept
{
    CreativeParameters c;
    c.fxSatOn = in.on(Id::fxSatOn);
    c.fxFlangeOn = in.on(Id::fxFlangeOn);
    c.fxPhaseOn = in.on(Id::fxPhaseOn);
    c.fxCrushOn = in.on(Id::fxCrushOn);
    c.fxSatDrive = in.clamp(Id::fxSatDrive);
    c.fxSatTrim = in.clamp(Id::fxSatTrim);
    c.fxSatMix = in.hundredth(Id::fxSatMix);
    c.fxFlangeRate = in.clamp(Id::fxFlangeRate);
    c.fxFlangeDepth = in.hundredth(Id::fxFlangeDepth);
    c.fxFlangeFeedback = in.hundredth(Id::fxFlangeFeedback);
    c.fxFlangeMix = in.hundredth(Id::fxFlangeMix);
    c.fxPhaseRate = in.clamp(Id::fxPhaseRate);
    c.fxPhaseDepth = in.hundredth(Id::fxPhaseDepth);
    c.fxPhaseFeedback = in.hundredth(Id::fxPhaseFeedback);
    c.fxPhaseMix = in.hundredth(Id::fxPhaseMix);
    c.fxCrushBits = in.clamp(Id::fxCrushBits);
    c.fxCrushHold = in.clamp(Id::fxCrushHold);
    c.fxCrushMix = in.hundredth(Id::fxCrushMix);
    c.fxWheelDepth = in.hundredth(Id::fxWheelDepth);
    c.fxSatModel = in.model(Id::fxSatModel);
    c.fxFlangeShape = in.oneOrZero(Id::fxFlangeShape);
    c.fxPhaseStages = in.oneOrZero(Id::fxPhaseStages);
    const auto render = in.whole(Id::fxOversampleOffline);
    // An offline setting of 0 means "use the realtime choice". Higher values are shifted by one,
    // so 3 gives oversampling 2 offline and is ignored in realtime.
    c.oversampling = (offline && render > 0) ? render - 1 : in.whole(Id::fxOversampleRealtime);
    c.fxSatPresent = in.on(Id::fxSatPresent);
    c.fxSatGeneration = in.whole(Id::fxSatGeneration);
    c.fxCrushPresent = in.on(Id::fxCrushPresent);
    c.fxFlangePresent = in.on(Id::fxFlangePresent);
    c.fxPhasePresent = in.on(Id::fxPhasePresent);
    c.fxCrushGeneration = in.whole(Id::fxCrushGeneration);
    c.fxFlangeGeneration = in.whole(Id::fxFlangeGeneration);
    c.fxPhaseGeneration = in.whole(Id::fxPhaseGeneration);
    return c;
}

float unitClamp(float value) noexcept
{
    return std::clamp(value, 0.0f, 1.0f);
}

float withOffset(float value, float offset) noexcept
{
    // With no offset the value is returned untouched, so an idle pad causes no rounding. Otherwise
    // the sum is limited: 0.9 plus 0.25 gives 1.
    return offset != 0.0f ? unitClamp(value + offset) : value;
}

// The XY pad moves Character (target 9) and Space (target 10) by up to half the pad's reach.
EffectsParameters sharedFrom(const SoundReader& in, const Controls& controls) noexcept
{
    constexpr std::int32_t characterTarget = 9;
    constexpr std::int32_t spaceTarget = 10;
    float character = 0.0f, space = 0.0f;
    const auto& g = controls.gesture;
    if (g.gestureInput)
    {
        // At most 0.5, reached with the gesture depth and sketch amount both at 1. If either is 0
        // the pad moves nothing.
        const float d = unitClamp(g.gestureDepth) * unitClamp(controls.sketchAmount) * 0.5f;
        const float horizontal = (g.gestureX - 0.5f) * 2.0f * d * g.gestureXDepth;
        // The sign is reversed against the horizontal line because gestureY is stored flipped. A
        // row value of 80 is stored as 0.2 and gives (0.5 - 0.2) * 2 = 0.6, the same as 80 on the
        // X axis.
        const float vertical = (0.5f - g.gestureY) * 2.0f * d * g.gestureYDepth;
        const auto apply = [&](std::int32_t target, float offset)
        {
            if (target == characterTarget)
                character += offset;
            else if (target == spaceTarget)
                space += offset;
        };
        // Offsets are summed before they are applied, so both axes may aim at the same target,
        // where they add up or cancel. Any target other than these two changes nothing here.
        apply(g.gestureXTarget, horizontal);
        apply(g.gestureYTarget, vertical);
    }
    EffectsParameters e;
    e.fxEnabled = in.on(Id::fxEnabled);
    e.fxCharacter = withOffset(in.hundredth(Id::fxCharacter), character);
    e.fxSpace = withOffset(in.hundredth(Id::fxSpace), space);
    e.fxLength = in.hundredth(Id::fxLength);
    // Keeps the unit of its row, unlike the three percentages above.
    e.fxLevel = in.clamp(Id::fxLevel);
    return e;
}

PerformanceDelayParameters delayFrom(const SoundReader& in, Id time, Id feedback, Id mix,
                                     Id pingPong) noexcept
{
    // Filled by position, so this order must match the members of PerformanceDelayParameters.
    return {in.clamp(time), in.hundredth(feedback), in.hundredth(mix), in.on(pingPong)};
}

// Serves both the second flanger and the second phaser. Each passes 0 for the number it does not
// use: the flanger for stages, the phaser for shape.
ModulationEffectParameters modulationEffectFrom(const SoundReader& in, Id rate, Id depth, Id feedback, Id mix,
                                                std::int32_t shape, std::int32_t stages) noexcept
{
    return {in.clamp(rate), in.hundredth(depth), in.hundredth(feedback), in.hundredth(mix), shape, stages};
}
} // namespace

// Gives the settings as the parameters ask for them, without the substitution from the adopted
// patch that controlsFrom makes.
SampleParameters sampleParametersFrom(const sound::Values& sound) noexcept
{
    return sampleFrom(SoundReader(sound));
}

// Needs the sound values only, for callers that have no full snapshot or context at hand.
ModulationParameters modulationParametersFrom(const sound::Values& sound) noexcept
{
    return modulationFrom(SoundReader(sound));
}

// Builds the whole record afresh from its arguments. The adopted patch may be null and is used for
// the sample settings only.
Controls controlsFrom(const ParamSnapshot& snapshot, const Patch* adopted,
                      const ControlsContext& context) noexcept
{
    const SoundReader in(snapshot.sound);
    Controls c;
    c.pace = controlValue(snapshot, control::Id::pace);
    c.texture = controlValue(snapshot, control::Id::texture);
    c.tail = controlValue(snapshot, control::Id::tail);
    c.output = controlValue(snapshot, control::Id::output);
    c.balance = controlValue(snapshot, control::Id::balance);
    c.sketchAmount = controlValue(snapshot, control::Id::sketchAmount);
    c.envelopes = envelopesFrom(in);
    // The one record that may not reflect the snapshot: the prepared audio in use decides whether
    // the requested settings apply yet.
    c.sample = adoptedSample(sampleFrom(in), adopted, context.liveRegions);
    c.bodyDesign = bodyDesignFrom(in, context);
    c.utility = utilityFrom(in);
    c.modulation = modulationFrom(in);
    // Filled by position: key tracking as a fraction, so 100 percent is one octave per octave,
    // then the velocity amount in octaves.
    c.timbre = {in.percent(Id::bodyKeyTracking), in.clamp(Id::bodyVelocityCutoff)};
    c.controllers = controllersFrom(in);
    c.gesture = gestureFrom(in);
    c.noteMode = in.whole(Id::noteMode);
    c.glideTime = in.clamp(Id::glideTime);
    c.objectLoop = in.on(Id::objectLoop);
    c.objectLoopStart = in.percent(Id::objectLoopStart);
    c.objectLoopEnd = in.percent(Id::objectLoopEnd);
    c.objectLoopSeam = in.clamp(Id::objectLoopSeam);
    c.objectLoopSoft = in.on(Id::objectLoopSoft);
    c.sketchObject = in.on(Id::sketchObject);
    c.sketchPitch = in.on(Id::sketchPitch);
    c.sketchObjectDepth = in.percent(Id::sketchObjectDepth);
    c.sketchPitchDepth = in.clamp(Id::sketchPitchDepth);
    c.sketchBodyCutoff = in.clamp(Id::sketchBodyCutoff);
    c.sketchUtilityCutoff = in.clamp(Id::sketchUtilityCutoff);
    c.kernel = context.kernel;
    return c;
}

// Pass Controls made from the same snapshot. Their gesture and sketchAmount feed the shared
// effects, and values from another snapshot would mix two states in one block.
RackParameters rackParametersFrom(const ParamSnapshot& snapshot, const Controls& controls,
                                  bool offline) noexcept
{
    const SoundReader in(snapshot.sound);
    RackParameters r;
    // The offline flag matters only here, where it selects the oversampling.
    r.creative = creativeFrom(in, offline);
    r.shared = sharedFrom(in, controls);
    r.delay = delayFrom(in, Id::fxDelayTime, Id::fxDelayFeedback, Id::fxDelayMix, Id::fxDelayPingPong);
    r.fxDelayOn = in.on(Id::fxDelayOn);
    r.fxOrder = in.whole(Id::fxOrder);
    r.fxDelayPresent = in.on(Id::fxDelayPresent);
    r.fxDelay2Present = in.on(Id::fxDelay2Present);
    r.fxDelay2On = in.on(Id::fxDelay2On);
    r.fxDelayGeneration = in.whole(Id::fxDelayGeneration);
    r.fxDelay2Generation = in.whole(Id::fxDelay2Generation);
    r.fxDelay2Position = in.whole(Id::fxDelay2Position);
    r.delay2 = delayFrom(in, Id::fxDelay2Time, Id::fxDelay2Feedback, Id::fxDelay2Mix, Id::fxDelay2PingPong);
    r.fxCrush2Present = in.on(Id::fxCrush2Present);
    r.fxCrush2On = in.on(Id::fxCrush2On);
    r.fxCrush2Generation = in.whole(Id::fxCrush2Generation);
    r.fxCrush2Position = in.whole(Id::fxCrush2Position);
    // Bits and hold only; the mix is stored in fxCrush2Mix on the rack itself.
    r.crush2 = {in.clamp(Id::fxCrush2Bits), in.clamp(Id::fxCrush2Hold)};
    r.fxCrush2Mix = in.hundredth(Id::fxCrush2Mix);
    r.fxFlange2Present = in.on(Id::fxFlange2Present);
    r.fxFlange2On = in.on(Id::fxFlange2On);
    r.fxPhase2Present = in.on(Id::fxPhase2Present);
    r.fxPhase2On = in.on(Id::fxPhase2On);
    r.fxFlange2Generation = in.whole(Id::fxFlange2Generation);
    r.fxPhase2Generation = in.whole(Id::fxPhase2Generation);
    r.fxFlange2Position = in.whole(Id::fxFlange2Position);
    r.fxPhase2Position = in.whole(Id::fxPhase2Position);
    r.flange2 = modulationEffectFrom(in, Id::fxFlange2Rate, Id::fxFlange2Depth, Id::fxFlange2Feedback,
                                     Id::fxFlange2Mix, in.oneOrZero(Id::fxFlange2Shape), 0);
    r.phase2 = modulationEffectFrom(in, Id::fxPhase2Rate, Id::fxPhase2Depth, Id::fxPhase2Feedback,
                                    Id::fxPhase2Mix, 0, in.oneOrZero(Id::fxPhase2Stages));
    r.fxSat2Present = in.on(Id::fxSat2Present);
    r.fxSat2On = in.on(Id::fxSat2On);
    r.fxSat2Generation = in.whole(Id::fxSat2Generation);
    r.fxSat2Position = in.whole(Id::fxSat2Position);
    // Positional again: drive, trim, mix, model, in the order SaturationParameters declares them.
    r.sat2 = {in.clamp(Id::fxSat2Drive), in.clamp(Id::fxSat2Trim), in.hundredth(Id::fxSat2Mix),
              in.model(Id::fxSat2Model)};
    r.fxCompOn = in.on(Id::fxCompOn);
    r.fxLimitOn = in.on(Id::fxLimitOn);
    r.fxCompPosition = in.whole(Id::fxCompPosition);
    // Also filled by position, so reordering the members of CompressorParameters would silently
    // assign values to the wrong settings.
    r.compressor = {in.clamp(Id::fxCompThreshold), in.clamp(Id::fxCompRatio), in.clamp(Id::fxCompAttack),
                    in.clamp(Id::fxCompRelease),   in.clamp(Id::fxCompKnee),  in.clamp(Id::fxCompMakeup),
                    in.hundredth(Id::fxCompMix)};
    return r;
}

// Separate from the rack record, which carries only the limiter's on switch. All three values keep
// their row units.
LimiterParameters limiterParametersFrom(const ParamSnapshot& snapshot) noexcept
{
    const SoundReader in(snapshot.sound);
    return {in.clamp(Id::fxLimitDrive), in.clamp(Id::fxLimitCeiling), in.clamp(Id::fxLimitRelease)};
}

// Runs the normal conversion on the default snapshot, so the starting rack follows the table
// defaults without a second list of values.
RackParameters initialRackParameters() noexcept
{
    const auto snapshot = ParamSnapshot::defaults();
    // No patch exists at this point, hence the null, and the rack starts with the realtime
    // oversampling choice.
    auto rack = rackParametersFrom(snapshot, controlsFrom(snapshot, nullptr, {}), false);
    // A delay starts silent until the first block has read the real mix.
    rack.delay.mix = 0.0f;
    rack.delay2.mix = 0.0f;
    return rack;
}

// The limiter needs no silent start, so its defaults are used unchanged.
LimiterParameters initialLimiterParameters() noexcept
{
    return limiterParametersFrom(ParamSnapshot::defaults());
}
} // namespace pomwick
