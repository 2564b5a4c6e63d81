/*
 * Builds the table of built-in sounds and turns a row's drawing into a sketch. Each entry of
 * factory is one call of row, which takes a short description in a few parts and fills a whole
 * Definition: identity, layer flags, performance values, shape numbers and a full sound table made
 * of the defaults with the listed changes on top. The Definition keeps the shape as a number with
 * two positions, and sketch turns that into points when it is called. The table is constant and
 * sketch reads nothing else but a fixed seed, so the same Definition gives the same sketch each
 * time.
 */
#include "pomwick/library/StartingPoints.h"

namespace pomwick::presets
{
namespace
{
using S = sound::Id;

// One entry of the sparse list that a row lays over sound::defaults. The table writes it as a bare
// pair, so id has to stay first and value second. Whole numbers such as {S::sampleRegion, 1} are
// accepted for the float because they are constants it can hold exactly; an int variable in the
// same braces would not compile. Switches and choices are written as numbers like everything else,
// as in {S::bodyFilter, 1} or {S::bodyWave, 6}.
struct Change
{
    // Some ids belong together, and the table keeps such groups whole. A row with modRoute1Source
    // 1 also sets modLfo1On, source 2 comes with modLfo2On and source 3 with modEnvOn; bodyWave 3
    // and 4 come with bodyExtendedBandwidth 1. Take the whole group along when starting a new row
    // from an old one.
    S id;
    // Stored as it stands, with no rounding to the parameter's step and no clamping to its range,
    // so an entry has to be a legal value already. The sign counts: sampleGain goes from -10 in
    // Whistle to 12 in Pen Clock.
    float value;
};

// The performance controls a row sets besides the common tempo and scale guide.
struct Play
{
    // The table names these members with designated initialisers, which C++ takes only in the
    // order of declaration, so moving a member can stop rows from compiling. A row writes just
    // what differs: Loose Strings gives tail 300, output 1.0 and sketchAmount 1.0 and keeps pace
    // 4, texture 90 and balance 0.35, while Pocket Pluck passes {} and takes all six. A new
    // default therefore reaches every row that leaves the member out, and may upset the loudness
    // their output values were set for.
    float pace = 4.0f, texture = 90.0f, tail = 160.0f, output = 0.93f, balance = 0.35f, sketchAmount = 0.25f;
};

// The sketch a row draws: a shape, two positions and options.
struct Shape
{
    // Picks the case in sketch. 0 has no case there and gives a sketch without points, which is
    // what a row gets when it passes no Shape at all.
    std::int32_t shape = 0;
    // Places across the sketch as fractions of its width. They go into the points unscaled, unlike
    // the 0..100 numbers a Pen takes, so they belong in 0..1. Shapes 1 and 4 read a alone; the
    // table repeats it for b, as in {4, 0.08f, 0.08f}.
    float a = 0.0f, b = 1.0f;
    // The table fills a Shape by position, so a row that wants reverse has to spell out
    // doubleSpeed as well: Backwards Note writes {2, 0.02f, 0.65f, false, true}. The single true
    // at the end of the shape 6 rows is doubleSpeed.
    bool doubleSpeed = false, reverse = false;
};

// Given by position, and neighbouring members share a type, so two swapped texts or two swapped
// numbers still compile. The views own no text: the table passes string literals, which last for
// the whole program, where a view of a temporary string would be left dangling.
struct Identity
{
    // In the table the id is the name in lower case with hyphens for spaces, as "soft-reed-lead"
    // is for "Soft Reed Lead". Nothing derives one from the other, so keep to the pattern by hand
    // in a new row.
    std::string_view id, name, category, description;
    // The table ties these two together: source 0 comes with note 43, source 6 with 32, and the
    // other sources it uses with 48. The note follows the source rather than the preset, so a new
    // row on a source already in use takes the note found beside it.
    std::int32_t drawerSource, rootNote;
};

// A row picks a set-up by name, and row turns the name into three fields, so that the table cannot
// combine them at odds. objectOnly gives fixedPitch false, waveLayer false and waveMode 0;
// objectFixed changes fixedPitch alone; objectAndWave changes waveLayer alone; waveHarmonic sets
// waveLayer to true and waveMode to 1. Fixed pitch with a wave layer has no name, so no row can
// ask for it. The tests in row compare by name, so a new enumerator gets false, false and 0 until
// each of them is extended.
enum class Layers
{
    objectOnly,    // recorded object alone, the three-partial body idle
    objectFixed,   // the same at one fixed pitch: percussion and textures
    objectAndWave, // the opening sound: object with the three-partial body
    waveHarmonic,  // object with the Wave layer on the harmonic body
};

// Expands one table entry into a complete Definition. Being constexpr, it can run while the
// program is built, so whatever is added to it has to be allowed there too. The number of calls in
// the table is tied to factoryRowCount: one call too many fails to compile, but one too few
// compiles and leaves a default Definition at the end, so change the two together. shape comes
// last, with a default, so that a row which draws nothing can leave it out.
constexpr Definition row(Identity who, Layers layers, Play play, std::initializer_list<Change> changes,
                         Shape shape = {})
{
    // Initialising the whole object first gives a defined value to members that the lines below do
    // not set, which a constant result needs.
    Definition d{};
    d.id = who.id;
    d.name = who.name;
    d.category = who.category;
    d.description = who.description;
    d.drawerSource = who.drawerSource;
    d.rootNote = who.rootNote;
    // True for the Fixed rows alone. Their descriptions invite any MIDI note, where the other rows
    // name a range of keys such as C2-C5. They still carry a root note, 48 in each case.
    d.fixedPitch = layers == Layers::objectFixed;
    // Only the numbers are kept here and no points are made. sketch reads them later, so a new
    // shape needs a case there and no change in this function.
    d.shape = shape.shape;
    // Both positions are stored even when the shape ignores them: a row without a Shape holds 0
    // and 1 beside shape 0.
    d.positionA = shape.a;
    d.positionB = shape.b;
    d.doubleSpeed = shape.doubleSpeed;
    d.reverse = shape.reverse;
    // Off in every row, which is why Shape offers no member for it. As sketch copies the field,
    // the sketches of the factory rows come out with jitter off.
    d.jitter = false;
    // Two descriptions show the number at work: Tine Arp steps in eighth notes with pace 8, and
    // Reed Arp runs in sixteenths with 16. The table uses 2, 4, 8 and 16, and 4 is what a row gets
    // when it gives none.
    d.pace = play.pace;
    // Taken over unchecked, like the other performance values. The table's texture runs from 25 in
    // Desk Tick to 220 in Adhesive Cloud, and its tail from 35 in Desk Tick to 1200 in pads such
    // as Glass Pad.
    d.texture = play.texture;
    d.tail = play.tail;
    // Each row that sets fxCompMakeup has its output at 1.0: Snap Bass adds 7.1 and Mallet Block
    // 5.6 on top of that. When such a row becomes too loud, lower the makeup first and the output
    // only once the makeup is gone, so that the two do not work against each other. Rows without
    // makeup are trimmed with this number, down to 0.388 in Loose Change.
    d.output = play.output;
    // Common to all rows, so Play has no member for it. A beat lasts 500 ms at 120, and the
    // table's fxDelayTime values fit that when read as milliseconds: 250 is an eighth note, 375 a
    // dotted eighth, 500 a quarter and 750 a dotted quarter. They are fixed numbers, so a
    // different tempo here would not carry them along.
    d.bpm = 120.0f;
    // sync, key and scale are the same for the whole table too. A row that needed its own would
    // call for a new member in Play with the present value as its default, so that the other rows
    // stay as they are.
    d.sync = 1.0f;
    d.key = 0.0f;
    d.scale = 2.0f;
    // Two of the four set-ups switch the layer on, and waveMode below tells them apart. Pocket
    // Pluck is the one row with objectAndWave; the rows marked Wave use waveHarmonic.
    d.waveLayer = layers == Layers::objectAndWave || layers == Layers::waveHarmonic;
    // Plain and Fixed rows give no balance, so they store the default 0.35 although their wave
    // layer is off. The rows marked Wave each choose one, from 0.05 in Whistle to 0.5 in Desk
    // Bell.
    d.balance = play.balance;
    d.waveOption = false;
    // Rows that draw a shape raise this above the default of 0.25, from 0.5 in Carbon Slide to 1.0
    // in Pocket Fifths. The reverse does not hold: Loose Strings has 1.0 and no shape.
    d.sketchAmount = play.sketchAmount;
    // objectAndWave falls on the 0 side together with the two set-ups without a layer. So Pocket
    // Pluck and Pocket Keys differ here although both have the layer on.
    d.waveMode = layers == Layers::waveHarmonic ? 1 : 0;
    // The whole default table goes in before the changes; the other way round it would wipe them
    // out. A row with an empty list, such as Pocket Pluck, therefore holds exactly
    // sound::defaults, and an edit to a default reaches every row that does not set that parameter
    // itself.
    d.sound = sound::defaults;
    // Entries are applied in list order, so if an id stood in a list twice the later value would
    // win and the compiler would not object. For Loose Strings the loop sets sampleRegion to 1 and
    // sampleGain to 10.5, and all other parameters stay at their defaults.
    for (const auto& c : changes)
        d.sound[sound::index(c.id)] = c.value;
    return d;
}

// Rows marked Plain or Fixed are heard without the wave layer, and each sets sampleRegion to 1
// with a sampleGain of its own. Rows marked Wave leave the region at its default.
constexpr auto Plain = Layers::objectOnly;
// Used by the four Rhythm rows and by two Textures, Receipt Breeze and Adhesive Cloud. The
// category does not decide it: Bent Ruler is a Texture as well and is Plain, since it is meant to
// follow the keys.
constexpr auto Fixed = Layers::objectFixed;
// Stands for waveHarmonic, not for objectAndWave, which the first row spells out in full. Taking
// one for the other compiles and quietly changes waveMode.
constexpr auto Wave = Layers::waveHarmonic;
} // namespace

// Levels: every row plays its audition phrase within 3 dB of the opening sound's loudness (BS.1770),
// set by "output"; a row still too quiet at full output takes the compressor's makeup gain at ratio 1,
// which is a plain gain. Rows 1, 4 and 9 keep the values they were given (see the render test).
// clang-format off
const std::array<Definition, factoryRowCount> factory{{
    row({"pocket-pluck", "Pocket Pluck", "Plucks",
         "Play C2-C5. Recorded rubber-band strike with a tuned wave; short notes, held notes or chords.", 0, 43},
        Layers::objectAndWave, {}, {}),
    row({"loose-strings", "Loose Strings", "Plucks",
         "Play C1-C4. A loose string plucked and left to ring; single notes or open chords.", 6, 32},
        Plain, {.tail = 300, .output = 1.0f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 10.5f}}),
    row({"rubber-sub", "Rubber Sub", "Bass",
         "Play C1-C3. The rubber band pulled low: a round, thumping bass for single-note lines.", 0, 43},
        Plain, {.texture = 60, .tail = 120, .output = 0.824f, .sketchAmount = 0.6f},
        {{S::sampleRegion, 1}, {S::sampleGain, 6}}),
    row({"muted-strings", "Muted Strings", "Bass",
         "Play C1-C3. A palm-muted string: short, dark bass notes that stop when you let go.", 6, 32},
        Plain, {.texture = 50, .tail = 60, .output = 1.0f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 4}}),
    row({"desk-tick", "Desk Tick", "Rhythm",
         "Tap any MIDI note. One dry, unpitched pencil hit per note-on.", 3, 48},
        Fixed, {.pace = 2, .texture = 25, .tail = 35, .output = 0.8f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 4}}),
    row({"loose-change", "Loose Change", "Rhythm",
         "Tap any MIDI note. Coins dropped on the desk, one clink per note-on; play fast for a shaker.", 4, 48},
        Fixed, {.pace = 2, .texture = 40, .tail = 80, .output = 0.388f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 8}}),
    row({"clip-shuffle", "Clip Shuffle", "Rhythm",
         "Hold any MIDI note. A paper clip shuffles in steady strokes for as long as the key is down.", 1, 48},
        Fixed, {.pace = 8, .texture = 30, .tail = 50, .output = 0.758f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 11}}, {5, 0.015f, 0.55f}),
    row({"pen-clock", "Pen Clock", "Rhythm",
         "Hold any MIDI note. A pen clicks like a clock in quick, even ticks until you let go.", 5, 48},
        Fixed, {.pace = 16, .texture = 25, .tail = 40, .output = 0.514f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 12}}, {5, 0.015f, 0.1f}),
    row({"receipt-breeze", "Receipt Breeze", "Textures",
         "Hold any MIDI note. Receipt paper drifts back and forth in a slow wash of rustle.", 7, 48},
        Fixed, {.pace = 2, .texture = 180, .tail = 600, .output = 0.924f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 12}}, {3, 0.04f, 0.9f}),
    row({"adhesive-cloud", "Adhesive Cloud", "Textures",
         "Hold any MIDI note. Tape drawn slowly from the dispenser becomes a soft, sticky cloud.", 8, 48},
        Fixed, {.pace = 2, .texture = 220, .tail = 900, .output = 1.0f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 12}}, {2, 0.08f, 0.86f}),
    row({"bent-ruler", "Bent Ruler", "Textures",
         "Play C2-C5. A twanged ruler scrubbed to and fro; hold notes to hear it wobble.", 2, 48},
        Plain, {.texture = 120, .tail = 400, .output = 0.691f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 11}}, {3, 0.12f, 0.42f}),
    row({"string-lantern", "String Lantern", "Textures",
         "Play C2-C5. One moment of a string held still and glowing; hold chords for a drone.", 6, 32},
        Plain, {.pace = 2, .texture = 200, .tail = 800, .output = 1.0f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 7}}, {1, 0.15f, 0.15f}),
    row({"pocket-fifths", "Pocket Fifths", "Motion",
         "Play C2-C5. Hold a note: the rubber band steps up and back down in a little pattern of leaps.", 0, 43},
        Plain, {.pace = 8, .texture = 70, .tail = 150, .output = 0.691f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 6}}, {4, 0.08f, 0.08f}),
    row({"backwards-note", "Backwards Note", "Motion",
         "Play C2-C5. Each held note plays the string backwards, swelling up into the pluck.", 6, 32},
        Plain, {.tail = 250, .output = 1.0f, .sketchAmount = 1.0f},
        {{S::sampleRegion, 1}, {S::sampleGain, 10.0f}}, {2, 0.02f, 0.65f, false, true}),
    row({"pocket-keys", "Pocket Keys", "Keys",
         "Play C2-C6. A soft electric piano of harmonic tines over the rubber band; chords and melodies.", 0, 43},
        Wave, {.tail = 250, .output = 0.626f, .balance = 0.2f}, {}),
    row({"felt-ledger", "Felt Ledger", "Keys",
         "Play C2-C6. A felted piano: paper brushes each hammer and soft notes turn dark. Slow chords.", 7, 48},
        Wave, {.tail = 300, .output = 0.985f, .balance = 0.15f},
        {{S::bodyWave, 5}, {S::bodyEnvelope, 1}, {S::bodyAttack, 4}, {S::bodyDecay, 1800}, {S::bodySustain, 20},
         {S::bodyRelease, 400}, {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 120},
         {S::objectSustain, 0}, {S::objectRelease, 80}, {S::bodyFilter, 1}, {S::bodyCutoff, 5000},
         {S::bodyVelocityCutoff, 1.5f}, {S::bodyKeyTracking, 40}}),
    row({"tin-tines", "Tin Tines", "Keys",
         "Play C3-C6. A bright tine piano with a coin's glint on every attack.", 4, 48},
        Wave, {.tail = 300, .output = 0.946f, .balance = 0.2f},
        {{S::bodyWave, 6}, {S::bodyEnvelope, 1}, {S::bodyAttack, 2}, {S::bodyDecay, 2500}, {S::bodySustain, 10},
         {S::bodyRelease, 600}, {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 90},
         {S::objectSustain, 0}, {S::objectRelease, 60}, {S::bodyFilter, 1}, {S::bodyCutoff, 9000},
         {S::bodyVelocityCutoff, 1}, {S::fxEnabled, 1}, {S::fxCharacter, 20}, {S::fxSpace, 15}}),
    row({"paper-lantern", "Paper Lantern", "Pads",
         "Play C2-C5. A slow, glowing paper pad; hold chords and let them breathe.", 7, 48},
        Wave, {.tail = 1200, .output = 0.573f, .balance = 0.25f},
        {{S::bodyWave, 3}, {S::bodyExtendedBandwidth, 1}, {S::bodyFilter, 1}, {S::bodyCutoff, 1800},
         {S::bodyResonance, 0.9f}, {S::bodyEnvelope, 1}, {S::bodyAttack, 600}, {S::bodyDecay, 1500},
         {S::bodySustain, 80}, {S::bodyRelease, 1800}, {S::objectEnvelope, 1}, {S::objectAttack, 400},
         {S::objectDecay, 2000}, {S::objectSustain, 60}, {S::objectRelease, 1500}, {S::modLfo1On, 1},
         {S::modLfo1Hz, 0.3f}, {S::modRoute1Source, 1}, {S::modRoute1Target, 2}, {S::modRoute1Depth, 15},
         {S::fxEnabled, 1}, {S::fxSpace, 45}, {S::fxLength, 60}}),
    row({"carbon-bass", "Carbon Bass", "Bass",
         "Play C1-C3. A tight synth bass with a pencil-tap attack; one note at a time.", 3, 48},
        Wave, {.output = 1.0f, .balance = 0.2f},
        {{S::bodyWave, 3}, {S::bodyExtendedBandwidth, 1}, {S::bodyOctave, -1}, {S::bodyFilter, 1},
         {S::bodyCutoff, 900}, {S::bodyResonance, 1.2f}, {S::bodyEnvelope, 1}, {S::bodyAttack, 2},
         {S::bodyDecay, 400}, {S::bodySustain, 60}, {S::bodyRelease, 120}, {S::modEnvOn, 1},
         {S::modEnvAttack, 0}, {S::modEnvDecay, 250}, {S::modEnvSustain, 0}, {S::modEnvRelease, 100},
         {S::modRoute1Source, 3}, {S::modRoute1Target, 2}, {S::modRoute1Depth, 35}, {S::noteMode, 1},
         {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 80}, {S::objectSustain, 0},
         {S::objectRelease, 40}, {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 2.0f}}),
    row({"desk-reed", "Desk Reed", "Leads",
         "Play C3-C6. A reedy lead; play legato to slide between notes and raise the wheel for vibrato.", 5, 48},
        Wave, {.output = 1.0f, .balance = 0.15f},
        {{S::bodyWave, 7}, {S::bodyEnvelope, 1}, {S::bodyAttack, 30}, {S::bodyDecay, 300}, {S::bodySustain, 85},
         {S::bodyRelease, 200}, {S::noteMode, 2}, {S::glideTime, 40}, {S::wheelVibrato, 35}, {S::bodyFilter, 1},
         {S::bodyCutoff, 6000}, {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 100},
         {S::objectSustain, 20}, {S::objectRelease, 80}, {S::expressionDepth, 100}}),
    row({"pencil-pluck", "Pencil Pluck", "Plucks",
         "Play C2-C5. A bright, snappy synth pluck set off by a pencil flick; fast arpeggios.", 3, 48},
        Wave, {.output = 1.0f, .balance = 0.3f},
        {{S::bodyWave, 3}, {S::bodyExtendedBandwidth, 1}, {S::bodyFilter, 1}, {S::bodyCutoff, 1200},
         {S::bodyResonance, 1.4f}, {S::modEnvOn, 1}, {S::modEnvAttack, 0}, {S::modEnvDecay, 300},
         {S::modEnvSustain, 0}, {S::modEnvRelease, 150}, {S::modRoute1Source, 3}, {S::modRoute1Target, 2},
         {S::modRoute1Depth, 45}, {S::bodyEnvelope, 1}, {S::bodyAttack, 1}, {S::bodyDecay, 450},
         {S::bodySustain, 0}, {S::bodyRelease, 250}, {S::objectEnvelope, 1}, {S::objectAttack, 0},
         {S::objectDecay, 120}, {S::objectSustain, 0}, {S::objectRelease, 80}, {S::bodyVelocityCutoff, 2},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 0.9f}}),
    row({"chalk-current", "Chalk Current", "Leads",
         "Play C3-C6. Connected lead; vary touch, raise the wheel for vibrato and pressure for brightness. "
         "Perform XY blends the pen and moves tone; Draw restores the stored path.", 5, 48},
        Wave, {.tail = 100, .output = 0.692f, .balance = 0.08f, .sketchAmount = 0.7f},
        {{S::bodyWave, 3}, {S::bodyFilter, 1}, {S::bodyCutoff, 4200}, {S::bodyResonance, 0.8f},
         {S::bodyEnvelope, 1}, {S::bodyAttack, 8}, {S::bodyDecay, 220}, {S::bodySustain, 75},
         {S::bodyRelease, 100}, {S::objectEnvelope, 1}, {S::objectAttack, 2}, {S::objectDecay, 150},
         {S::objectSustain, 35}, {S::objectRelease, 70}, {S::bodySourceRevision, 1},
         {S::bodyExtendedBandwidth, 1}, {S::bodySourceFamily, 1}, {S::bodyPulseWidth, 42},
         {S::bodyKeyTracking, 30}, {S::bodyVelocityCutoff, 3.5f}, {S::pressureCutoff, 1.5f},
         {S::wheelVibrato, 30}, {S::expressionDepth, 100}, {S::wheelPhase, 1}, {S::noteMode, 2},
         {S::glideTime, 55}, {S::sketchBodyCutoff, 2}, {S::gestureAssignment, 1}, {S::gestureInput, 1},
         {S::gestureDepth, 60}},
        {6, 0.08f, 0.75f, true}),
    row({"carbon-slide", "Carbon Slide", "Bass",
         "Play C1-C3. A gliding square bass; legato notes slide and the sketch bends the pitch.", 3, 48},
        Wave, {.output = 1.0f, .balance = 0.2f, .sketchAmount = 0.5f},
        {{S::bodyWave, 4}, {S::bodyExtendedBandwidth, 1}, {S::bodyOctave, -1}, {S::bodyFilter, 1},
         {S::bodyCutoff, 700}, {S::bodyResonance, 1.5f}, {S::bodyEnvelope, 1}, {S::bodyAttack, 3},
         {S::bodyDecay, 600}, {S::bodySustain, 70}, {S::bodyRelease, 150}, {S::noteMode, 2},
         {S::glideTime, 120}, {S::sketchPitch, 1}, {S::objectEnvelope, 1}, {S::objectAttack, 0},
         {S::objectDecay, 60}, {S::objectSustain, 0}, {S::objectRelease, 40},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 2.5f}},
        {6, 0.08f, 0.75f, true}),
    row({"paper-trevane", "Paper Trevane", "Pads",
         "Play C2-C5. A shifting pulse pad; the sketch sweeps its tone while you hold chords.", 7, 48},
        Wave, {.tail = 1200, .output = 1.0f, .balance = 0.3f, .sketchAmount = 0.6f},
        {{S::bodySourceFamily, 1}, {S::bodyPulseWidth, 30}, {S::modLfo1On, 1}, {S::modLfo1Hz, 0.4f},
         {S::modRoute1Source, 1}, {S::modRoute1Target, 3}, {S::modRoute1Depth, 40}, {S::bodyEnvelope, 1},
         {S::bodyAttack, 800}, {S::bodyDecay, 2000}, {S::bodySustain, 75}, {S::bodyRelease, 2000},
         {S::bodyFilter, 1}, {S::bodyCutoff, 2500}, {S::fxEnabled, 1}, {S::fxSpace, 50}, {S::fxLength, 70},
         {S::fxFlangeOn, 1}, {S::fxFlangeRate, 0.1f}, {S::fxFlangeMix, 30}, {S::objectEnvelope, 1},
         {S::objectAttack, 300}, {S::objectDecay, 1500}, {S::objectSustain, 50}, {S::objectRelease, 1500},
         {S::sketchBodyCutoff, 1.5f}, {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 1.7f}},
        {6, 0.08f, 0.75f, true}),
    row({"graphite-grain", "Graphite Grain", "Textures",
         "Play C2-C5. Grainy pencil scratches through tuned, resonant noise; hold notes as the sketch sweeps.",
         3, 48},
        Wave, {.texture = 40, .output = 1.0f, .balance = 0.5f, .sketchAmount = 0.8f},
        {{S::bodySourceFamily, 2}, {S::bodyNoiseColor, 1}, {S::bodyFilter, 1}, {S::bodyCutoff, 2200},
         {S::bodyResonance, 2.5f}, {S::bodyKeyTracking, 100}, {S::bodyEnvelope, 1}, {S::bodyAttack, 200},
         {S::bodyDecay, 1000}, {S::bodySustain, 60}, {S::bodyRelease, 1000}, {S::utilityEnabled, 1},
         {S::utilityLevel, 20}, {S::utilityFilter, 1}, {S::utilityCutoff, 4000}, {S::sketchBodyCutoff, 2.5f},
         {S::fxEnabled, 1}, {S::fxSpace, 40}, {S::fxCrushOn, 1}, {S::fxCrushBits, 10}, {S::fxCrushMix, 30},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 2.9f}},
        {6, 0.08f, 0.75f, true}),
    row({"soft-tines", "Soft Tines", "Keys",
         "Play C3-C6. Mellow tines with a gentle tremolo; soft touches stay dark.", 4, 48},
        Wave, {.tail = 300, .output = 0.85f, .balance = 0.1f},
        {{S::bodyWave, 6}, {S::bodyEnvelope, 1}, {S::bodyAttack, 8}, {S::bodyDecay, 3000}, {S::bodySustain, 15},
         {S::bodyRelease, 800}, {S::bodyFilter, 1}, {S::bodyCutoff, 3500}, {S::bodyVelocityCutoff, 2},
         {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 60}, {S::objectSustain, 0},
         {S::objectRelease, 60}, {S::sampleGain, -6}, {S::modLfo1On, 1}, {S::modLfo1Hz, 4.5f},
         {S::modRoute1Source, 1}, {S::modRoute1Target, 4}, {S::modRoute1Depth, 8}, {S::fxEnabled, 1},
         {S::fxSpace, 20}}),
    row({"snap-keys", "Snap Keys", "Keys",
         "Play C2-C6. Short, percussive keys with a pencil snap; stabs and staccato comping.", 3, 48},
        Wave, {.tail = 120, .output = 1.0f, .balance = 0.3f},
        {{S::bodyWave, 1}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0}, {S::bodyDecay, 900}, {S::bodySustain, 0},
         {S::bodyRelease, 150}, {S::bodyFilter, 1}, {S::bodyCutoff, 7000}, {S::bodyVelocityCutoff, 2.5f},
         {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 50}, {S::objectSustain, 0},
         {S::objectRelease, 30}, {S::sampleGain, 3}, {S::fxSatOn, 1}, {S::fxSatDrive, 6}, {S::fxSatMix, 30},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 2.3f}}),
    row({"reed-organ", "Reed Organ", "Keys",
         "Play C2-C6. A breathy reed organ that holds as long as the key; slow chords.", 7, 48},
        Wave, {.output = 0.536f, .balance = 0.08f},
        {{S::bodyWave, 7}, {S::bodyEnvelope, 1}, {S::bodyAttack, 15}, {S::bodyDecay, 100}, {S::bodySustain, 100},
         {S::bodyRelease, 120}, {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 40},
         {S::objectSustain, 0}, {S::objectRelease, 30}, {S::sampleGain, -8}, {S::modLfo1On, 1},
         {S::modLfo1Hz, 6}, {S::modRoute1Source, 1}, {S::modRoute1Target, 1}, {S::modRoute1Depth, 0.8f},
         {S::fxEnabled, 1}, {S::fxSpace, 30}, {S::bodyFilter, 1}, {S::bodyCutoff, 5000}}),
    row({"mallet-block", "Mallet Block", "Keys",
         "Play C3-C6. Wooden mallets: a pencil knock and a round, short tone; quick patterns.", 3, 48},
        Wave, {.output = 1.0f, .balance = 0.4f},
        {{S::bodyWave, 2}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0}, {S::bodyDecay, 350}, {S::bodySustain, 0},
         {S::bodyRelease, 200}, {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 80},
         {S::objectSustain, 0}, {S::objectRelease, 50}, {S::sampleGain, 4}, {S::utilityEnabled, 1},
         {S::utilityLevel, 10}, {S::utilityDecay, 30}, {S::utilitySustain, 0}, {S::utilityRelease, 20},
         {S::utilityFilter, 1}, {S::utilityCutoff, 3000},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 5.6f}}),
    row({"music-box", "Music Box", "Bells",
         "Play C3-C6. A tiny music box an octave up; simple melodies that ring on.", 4, 48},
        Wave, {.tail = 600, .output = 0.954f, .balance = 0.15f},
        {{S::bodyWave, 6}, {S::bodyOctave, 1}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0}, {S::bodyDecay, 2500},
         {S::bodySustain, 0}, {S::bodyRelease, 2500}, {S::bodyFilter, 1}, {S::bodyCutoff, 10000},
         {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 40}, {S::objectSustain, 0},
         {S::objectRelease, 40}, {S::sampleGain, -4}, {S::fxEnabled, 1}, {S::fxSpace, 35}, {S::fxLength, 50},
         {S::fxDelayOn, 1}, {S::fxDelayTime, 375}, {S::fxDelayFeedback, 25}, {S::fxDelayMix, 15}}),
    row({"desk-bell", "Desk Bell", "Bells",
         "Play C3-C6. A struck desk bell: a metal ding over a long, singing tail.", 4, 48},
        Wave, {.tail = 800, .output = 1.0f, .balance = 0.5f},
        {{S::bodyWave, 6}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0}, {S::bodyDecay, 4000}, {S::bodySustain, 0},
         {S::bodyRelease, 3000}, {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 1500},
         {S::objectSustain, 0}, {S::objectRelease, 1500}, {S::sampleGain, 2}, {S::fxEnabled, 1},
         {S::fxSpace, 45}, {S::fxLength, 60}, {S::bodyFilter, 1}, {S::bodyCutoff, 8000}, {S::modLfo1On, 1},
         {S::modLfo1Hz, 5}, {S::modRoute1Source, 1}, {S::modRoute1Target, 4}, {S::modRoute1Depth, 6}}),
    row({"tin-chime", "Tin Chime", "Bells",
         "Play C3-C6. Thin wind-chime tones that shimmer and echo; sprinkle single notes.", 4, 48},
        Wave, {.tail = 800, .output = 1.0f, .balance = 0.35f},
        {{S::bodyWave, 6}, {S::bodyOctave, 1}, {S::bodyFine, 7}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0},
         {S::bodyDecay, 1800}, {S::bodySustain, 0}, {S::bodyRelease, 1800}, {S::objectEnvelope, 1},
         {S::objectAttack, 0}, {S::objectDecay, 600}, {S::objectSustain, 0}, {S::objectRelease, 600},
         {S::fxFlangeOn, 1}, {S::fxFlangeRate, 0.2f}, {S::fxFlangeMix, 25}, {S::fxEnabled, 1}, {S::fxSpace, 55},
         {S::fxDelayOn, 1}, {S::fxDelayTime, 250}, {S::fxDelayFeedback, 30}, {S::fxDelayMix, 20},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 4.0f}}),
    row({"round-sub", "Round Sub", "Bass",
         "Play C1-C3. A deep, round sine sub; one note at a time, under everything else.", 3, 48},
        Wave, {.output = 1.0f, .balance = 0.08f},
        {{S::bodyWave, 2}, {S::bodyOctave, -1}, {S::bodyEnvelope, 1}, {S::bodyAttack, 5}, {S::bodyDecay, 300},
         {S::bodySustain, 90}, {S::bodyRelease, 120}, {S::noteMode, 1}, {S::glideTime, 20},
         {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 40}, {S::objectSustain, 0},
         {S::objectRelease, 30}, {S::sampleGain, -6},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 2.5f}}),
    row({"snap-bass", "Snap Bass", "Bass",
         "Play C1-C3. A funky, snapping square bass; play harder to open the filter.", 3, 48},
        Wave, {.output = 1.0f, .balance = 0.25f},
        {{S::bodyWave, 4}, {S::bodyExtendedBandwidth, 1}, {S::bodyOctave, -1}, {S::bodyFilter, 1},
         {S::bodyCutoff, 800}, {S::bodyResonance, 1.6f}, {S::modEnvOn, 1}, {S::modEnvAttack, 0},
         {S::modEnvDecay, 180}, {S::modEnvSustain, 0}, {S::modEnvRelease, 80}, {S::modRoute1Source, 3},
         {S::modRoute1Target, 2}, {S::modRoute1Depth, 50}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0},
         {S::bodyDecay, 250}, {S::bodySustain, 40}, {S::bodyRelease, 80}, {S::noteMode, 1},
         {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 50}, {S::objectSustain, 0},
         {S::objectRelease, 30}, {S::bodyVelocityCutoff, 1.5f},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 7.1f}}),
    row({"reed-bass", "Reed Bass", "Bass",
         "Play C1-C3. A buzzy reed bass with a little grit; steady lines and long notes.", 7, 48},
        Wave, {.output = 1.0f, .balance = 0.1f},
        {{S::bodyWave, 7}, {S::bodyOctave, -1}, {S::bodyFilter, 1}, {S::bodyCutoff, 1500},
         {S::bodyResonance, 0.9f}, {S::bodyEnvelope, 1}, {S::bodyAttack, 10}, {S::bodyDecay, 500},
         {S::bodySustain, 80}, {S::bodyRelease, 150}, {S::noteMode, 1}, {S::glideTime, 30}, {S::fxSatOn, 1},
         {S::fxSatDrive, 8}, {S::fxSatMix, 40}, {S::objectEnvelope, 1}, {S::objectAttack, 0},
         {S::objectDecay, 80}, {S::objectSustain, 0}, {S::objectRelease, 50}, {S::sampleGain, -6},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 3.3f}}),
    row({"whistle", "Whistle", "Leads",
         "Play C3-C6. A whistled tune an octave up, with breath and vibrato; legato lines glide.", 3, 48},
        Wave, {.output = 0.782f, .balance = 0.05f},
        {{S::bodyWave, 2}, {S::bodyOctave, 1}, {S::bodyEnvelope, 1}, {S::bodyAttack, 60}, {S::bodyDecay, 200},
         {S::bodySustain, 90}, {S::bodyRelease, 150}, {S::noteMode, 2}, {S::glideTime, 80},
         {S::wheelVibrato, 40}, {S::modLfo1On, 1}, {S::modLfo1Hz, 5.5f}, {S::modRoute1Source, 1},
         {S::modRoute1Target, 1}, {S::modRoute1Depth, 1.2f}, {S::utilityEnabled, 1}, {S::utilityLevel, 8},
         {S::utilityFilter, 1}, {S::utilityCutoff, 6000}, {S::objectEnvelope, 1}, {S::objectAttack, 0},
         {S::objectDecay, 30}, {S::objectSustain, 0}, {S::objectRelease, 30}, {S::sampleGain, -10}}),
    row({"square-lead", "Square Lead", "Leads",
         "Play C3-C6. A classic square-wave lead with a short echo; legato notes glide.", 5, 48},
        Wave, {.output = 1.0f, .balance = 0.15f},
        {{S::bodyWave, 4}, {S::bodyExtendedBandwidth, 1}, {S::bodyFilter, 1}, {S::bodyCutoff, 3500},
         {S::bodyResonance, 1.1f}, {S::bodyEnvelope, 1}, {S::bodyAttack, 5}, {S::bodyDecay, 300},
         {S::bodySustain, 80}, {S::bodyRelease, 150}, {S::noteMode, 2}, {S::glideTime, 30},
         {S::wheelVibrato, 30}, {S::fxDelayOn, 1}, {S::fxDelayTime, 375}, {S::fxDelayFeedback, 30},
         {S::fxDelayMix, 20}, {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 60},
         {S::objectSustain, 0}, {S::objectRelease, 40}}),
    row({"soft-reed-lead", "Soft Reed Lead", "Leads",
         "Play C3-C6. A soft reed that swells in; pressure brightens it and the wheel adds vibrato.", 7, 48},
        Wave, {.output = 1.0f, .balance = 0.12f},
        {{S::bodyWave, 7}, {S::bodyEnvelope, 1}, {S::bodyAttack, 80}, {S::bodyDecay, 400}, {S::bodySustain, 80},
         {S::bodyRelease, 300}, {S::bodyFilter, 1}, {S::bodyCutoff, 2500}, {S::bodyResonance, 0.8f},
         {S::noteMode, 2}, {S::glideTime, 60}, {S::pressureCutoff, 2}, {S::expressionDepth, 100},
         {S::wheelVibrato, 30}, {S::fxEnabled, 1}, {S::fxSpace, 25}, {S::objectEnvelope, 1},
         {S::objectAttack, 50}, {S::objectDecay, 200}, {S::objectSustain, 30}, {S::objectRelease, 200},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 0.4f}}),
    row({"warm-saw-pad", "Warm Saw Pad", "Pads",
         "Play C2-C5. A warm, slowly breathing saw pad; hold wide chords.", 7, 48},
        Wave, {.tail = 1200, .output = 0.85f, .balance = 0.15f},
        {{S::bodyWave, 3}, {S::bodyExtendedBandwidth, 1}, {S::bodyFilter, 1}, {S::bodyCutoff, 1400},
         {S::bodyResonance, 0.9f}, {S::bodyEnvelope, 1}, {S::bodyAttack, 900}, {S::bodyDecay, 2000},
         {S::bodySustain, 85}, {S::bodyRelease, 2500}, {S::modLfo1On, 1}, {S::modLfo1Hz, 0.2f},
         {S::modRoute1Source, 1}, {S::modRoute1Target, 2}, {S::modRoute1Depth, 10}, {S::modLfo2On, 1},
         {S::modLfo2Hz, 5}, {S::modRoute2Source, 2}, {S::modRoute2Target, 1}, {S::modRoute2Depth, 0.6f},
         {S::fxFlangeOn, 1}, {S::fxFlangeRate, 0.15f}, {S::fxFlangeDepth, 50}, {S::fxFlangeMix, 30},
         {S::fxEnabled, 1}, {S::fxSpace, 50}, {S::fxLength, 65}, {S::objectEnvelope, 1}, {S::objectAttack, 600},
         {S::objectDecay, 2000}, {S::objectSustain, 50}, {S::objectRelease, 2000}}),
    row({"glass-pad", "Glass Pad", "Pads",
         "Play C3-C6. A clear, glassy pad with a slow shimmer; airy chords up high.", 4, 48},
        Wave, {.tail = 1200, .output = 1.0f, .balance = 0.2f},
        {{S::bodyClassicSource, 1}, {S::bodyOctave, 1}, {S::bodyEnvelope, 1}, {S::bodyAttack, 700},
         {S::bodyDecay, 1500}, {S::bodySustain, 80}, {S::bodyRelease, 2200}, {S::bodyFilter, 1},
         {S::bodyCutoff, 6000}, {S::fxEnabled, 1}, {S::fxSpace, 60}, {S::fxLength, 75}, {S::fxPhaseOn, 1},
         {S::fxPhaseRate, 0.2f}, {S::fxPhaseMix, 35}, {S::objectEnvelope, 1}, {S::objectAttack, 500},
         {S::objectDecay, 1500}, {S::objectSustain, 40}, {S::objectRelease, 2000}, {S::modLfo1On, 1},
         {S::modLfo1Hz, 0.5f}, {S::modRoute1Source, 1}, {S::modRoute1Target, 4}, {S::modRoute1Depth, 10},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 0.6f}}),
    row({"reed-choir", "Reed Choir", "Pads",
         "Play C2-C5. Reeds massed into a soft choir; slow chords with a gentle vibrato.", 7, 48},
        Wave, {.tail = 1200, .output = 1.0f, .balance = 0.12f},
        {{S::bodyWave, 7}, {S::bodyEnvelope, 1}, {S::bodyAttack, 500}, {S::bodyDecay, 1000},
         {S::bodySustain, 90}, {S::bodyRelease, 1800}, {S::bodyFilter, 1}, {S::bodyCutoff, 3000},
         {S::bodyResonance, 1.2f}, {S::modLfo1On, 1}, {S::modLfo1Hz, 4.8f}, {S::modRoute1Source, 1},
         {S::modRoute1Target, 1}, {S::modRoute1Depth, 1}, {S::fxFlangeOn, 1}, {S::fxFlangeRate, 0.3f},
         {S::fxFlangeDepth, 40}, {S::fxFlangeMix, 30}, {S::fxEnabled, 1}, {S::fxSpace, 55}, {S::fxLength, 70},
         {S::objectEnvelope, 1}, {S::objectAttack, 400}, {S::objectDecay, 1000}, {S::objectSustain, 40},
         {S::objectRelease, 1500}, {S::sampleGain, -4}}),
    row({"air-pad", "Air Pad", "Pads",
         "Play C2-C5. Breath and tape hiss around a soft tone; long, airy chords.", 8, 48},
        Wave, {.tail = 1200, .output = 0.738f, .balance = 0.2f},
        {{S::bodyClassicSource, 1}, {S::bodyEnvelope, 1}, {S::bodyAttack, 1200}, {S::bodyDecay, 2000},
         {S::bodySustain, 80}, {S::bodyRelease, 3000}, {S::utilityEnabled, 1}, {S::utilityColor, 1},
         {S::utilityLevel, 30}, {S::utilityAttack, 1500}, {S::utilityRelease, 2500}, {S::utilityFilter, 1},
         {S::utilityCutoff, 3000}, {S::utilityResonance, 1.5f}, {S::modLfo1On, 1}, {S::modLfo1Hz, 0.15f},
         {S::modRoute1Source, 1}, {S::modRoute1Target, 5}, {S::modRoute1Depth, 20}, {S::fxEnabled, 1},
         {S::fxSpace, 65}, {S::fxLength, 80}, {S::objectEnvelope, 1}, {S::objectAttack, 1000},
         {S::objectDecay, 2000}, {S::objectSustain, 40}, {S::objectRelease, 2500}}),
    row({"harp-tines", "Harp Tines", "Plucks",
         "Play C2-C6. A harp-like pluck of bright tines; run arpeggios across the keyboard.", 4, 48},
        Wave, {.tail = 400, .output = 1.0f, .balance = 0.25f},
        {{S::bodyWave, 6}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0}, {S::bodyDecay, 1200}, {S::bodySustain, 0},
         {S::bodyRelease, 700}, {S::bodyFilter, 1}, {S::bodyCutoff, 8000}, {S::bodyVelocityCutoff, 1.5f},
         {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 250}, {S::objectSustain, 0},
         {S::objectRelease, 200}, {S::fxEnabled, 1}, {S::fxSpace, 35}, {S::fxLength, 45}, {S::sampleGain, -2},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 0.4f}}),
    row({"nylon-pick", "Nylon Pick", "Plucks",
         "Play C2-C5. A soft nylon-string pick; fingerpicked chords and lines.", 3, 48},
        Wave, {.tail = 300, .output = 1.0f, .balance = 0.3f},
        {{S::bodyWave, 3}, {S::bodyExtendedBandwidth, 1}, {S::bodyFilter, 1}, {S::bodyCutoff, 2200},
         {S::bodyResonance, 0.8f}, {S::bodyKeyTracking, 50}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0},
         {S::bodyDecay, 900}, {S::bodySustain, 0}, {S::bodyRelease, 300}, {S::modEnvOn, 1},
         {S::modEnvAttack, 0}, {S::modEnvDecay, 150}, {S::modEnvSustain, 0}, {S::modEnvRelease, 100},
         {S::modRoute1Source, 3}, {S::modRoute1Target, 2}, {S::modRoute1Depth, 25}, {S::objectEnvelope, 1},
         {S::objectAttack, 0}, {S::objectDecay, 60}, {S::objectSustain, 0}, {S::objectRelease, 40},
         {S::sampleGain, 2}}),
    row({"kalimba", "Kalimba", "Plucks",
         "Play C3-C6. A thumb piano: a woody pencil knock and a short metal tongue.", 3, 48},
        Wave, {.tail = 300, .output = 1.0f, .balance = 0.35f},
        {{S::bodyWave, 6}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0}, {S::bodyDecay, 700}, {S::bodySustain, 0},
         {S::bodyRelease, 400}, {S::bodyFilter, 1}, {S::bodyCutoff, 4500}, {S::objectEnvelope, 1},
         {S::objectAttack, 0}, {S::objectDecay, 70}, {S::objectSustain, 0}, {S::objectRelease, 50},
         {S::sampleGain, 4}, {S::fxEnabled, 1}, {S::fxSpace, 25}, {S::utilityEnabled, 1}, {S::utilityLevel, 12},
         {S::utilityDecay, 15}, {S::utilitySustain, 0}, {S::utilityRelease, 10},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 2.2f}}),
    row({"banjo-snap", "Banjo Snap", "Plucks",
         "Play C3-C6. A bright, twangy banjo snap; quick rolls and picked patterns.", 3, 48},
        Wave, {.tail = 200, .output = 1.0f, .balance = 0.3f},
        {{S::bodySourceFamily, 1}, {S::bodyPulseWidth, 20}, {S::bodyFilter, 1}, {S::bodyCutoff, 3500},
         {S::bodyResonance, 1.6f}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0}, {S::bodyDecay, 500},
         {S::bodySustain, 0}, {S::bodyRelease, 200}, {S::modEnvOn, 1}, {S::modEnvAttack, 0},
         {S::modEnvDecay, 80}, {S::modEnvSustain, 0}, {S::modEnvRelease, 50}, {S::modRoute1Source, 3},
         {S::modRoute1Target, 2}, {S::modRoute1Depth, 40}, {S::objectEnvelope, 1}, {S::objectAttack, 0},
         {S::objectDecay, 50}, {S::objectSustain, 0}, {S::objectRelease, 30}, {S::sampleGain, 4},
         {S::bodyKeyTracking, 40}, {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 2.7f}}),
    row({"tine-arp", "Tine Arp", "Motion",
         "Play C3-C6. Hold a note or chord: tines step up and down in eighth notes with a dotted echo.", 4, 48},
        Wave, {.pace = 8, .tail = 300, .output = 1.0f, .balance = 0.2f, .sketchAmount = 1.0f},
        {{S::bodyWave, 6}, {S::bodyEnvelope, 1}, {S::bodyAttack, 0}, {S::bodyDecay, 600}, {S::bodySustain, 40},
         {S::bodyRelease, 300}, {S::sketchPitch, 1}, {S::sketchPitchDepth, 12}, {S::fxDelayOn, 1},
         {S::fxDelayTime, 375}, {S::fxDelayFeedback, 35}, {S::fxDelayMix, 25}, {S::fxEnabled, 1},
         {S::fxSpace, 25}, {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 80},
         {S::objectSustain, 0}, {S::objectRelease, 50},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 3.2f}},
        {4, 0.08f, 0.08f}),
    row({"reed-arp", "Reed Arp", "Motion",
         "Play C2-C5. Hold notes: a reedy arpeggio runs in sixteenths and bounces between the speakers.", 7, 48},
        Wave, {.pace = 16, .tail = 200, .output = 1.0f, .balance = 0.15f, .sketchAmount = 1.0f},
        {{S::bodyWave, 7}, {S::bodyEnvelope, 1}, {S::bodyAttack, 5}, {S::bodyDecay, 250}, {S::bodySustain, 50},
         {S::bodyRelease, 150}, {S::sketchPitch, 1}, {S::sketchPitchDepth, 12}, {S::bodyFilter, 1},
         {S::bodyCutoff, 3000}, {S::bodyResonance, 1.3f}, {S::modEnvOn, 1}, {S::modEnvAttack, 0},
         {S::modEnvDecay, 120}, {S::modEnvSustain, 0}, {S::modEnvRelease, 80}, {S::modRoute1Source, 3},
         {S::modRoute1Target, 2}, {S::modRoute1Depth, 30}, {S::fxDelayOn, 1}, {S::fxDelayTime, 250},
         {S::fxDelayFeedback, 30}, {S::fxDelayMix, 20}, {S::fxDelayPingPong, 1}, {S::objectEnvelope, 1},
         {S::objectAttack, 0}, {S::objectDecay, 40}, {S::objectSustain, 0}, {S::objectRelease, 30},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 2.7f}},
        {4, 0.08f, 0.08f}),
    row({"slow-shimmer", "Slow Shimmer", "Textures",
         "Play C3-C6. Coins turned into a slow, shimmering wash; hold notes and let them bloom.", 4, 48},
        Wave, {.tail = 1200, .output = 1.0f, .balance = 0.3f},
        {{S::bodyWave, 6}, {S::bodyOctave, 1}, {S::bodyEnvelope, 1}, {S::bodyAttack, 800}, {S::bodyDecay, 3000},
         {S::bodySustain, 70}, {S::bodyRelease, 4000}, {S::fxEnabled, 1}, {S::fxSpace, 80}, {S::fxLength, 90},
         {S::fxDelayOn, 1}, {S::fxDelayTime, 750}, {S::fxDelayFeedback, 55}, {S::fxDelayMix, 30},
         {S::fxPhaseOn, 1}, {S::fxPhaseRate, 0.1f}, {S::fxPhaseMix, 40}, {S::modLfo1On, 1}, {S::modLfo1Hz, 0.1f},
         {S::modRoute1Source, 1}, {S::modRoute1Target, 4}, {S::modRoute1Depth, 25}, {S::objectEnvelope, 1},
         {S::objectAttack, 700}, {S::objectDecay, 3000}, {S::objectSustain, 30}, {S::objectRelease, 3000},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 5.9f}}),
    row({"paper-breath", "Paper Breath", "Textures",
         "Play C2-C5. Tuned breath through paper: resonant noise that sighs with each held note.", 8, 48},
        Wave, {.tail = 1000, .output = 1.0f, .balance = 0.35f},
        {{S::bodySourceFamily, 2}, {S::bodyNoiseColor, 1}, {S::bodyFilter, 1}, {S::bodyCutoff, 1200},
         {S::bodyResonance, 3}, {S::bodyKeyTracking, 100}, {S::bodyEnvelope, 1}, {S::bodyAttack, 600},
         {S::bodyDecay, 1500}, {S::bodySustain, 70}, {S::bodyRelease, 2000}, {S::modLfo1On, 1},
         {S::modLfo1Hz, 0.25f}, {S::modRoute1Source, 1}, {S::modRoute1Target, 2}, {S::modRoute1Depth, 20},
         {S::utilityEnabled, 1}, {S::utilityLevel, 15}, {S::utilityColor, 1}, {S::fxEnabled, 1},
         {S::fxSpace, 60}, {S::fxLength, 70}, {S::objectEnvelope, 1}, {S::objectAttack, 500},
         {S::objectDecay, 1500}, {S::objectSustain, 50}, {S::objectRelease, 1500}}),
    row({"singing-reed", "Singing Reed", "Leads",
         "Play C3-C6. A singing reed lead with a natural vibrato; long legato phrases.", 7, 48},
        Wave, {.output = 0.992f, .balance = 0.1f},
        {{S::bodyWave, 7}, {S::bodyEnvelope, 1}, {S::bodyAttack, 40}, {S::bodyDecay, 300}, {S::bodySustain, 85},
         {S::bodyRelease, 250}, {S::noteMode, 2}, {S::glideTime, 70}, {S::wheelVibrato, 45}, {S::modLfo1On, 1},
         {S::modLfo1Hz, 5.2f}, {S::modRoute1Source, 1}, {S::modRoute1Target, 1}, {S::modRoute1Depth, 1.5f},
         {S::fxEnabled, 1}, {S::fxSpace, 30}, {S::bodyFilter, 1}, {S::bodyCutoff, 4500}, {S::objectEnvelope, 1},
         {S::objectAttack, 30}, {S::objectDecay, 150}, {S::objectSustain, 20}, {S::objectRelease, 100}}),
    row({"glass-cry", "Glass Cry", "Leads",
         "Play C3-C6. A piercing glassy lead an octave up that glides between notes and echoes away.", 3, 48},
        Wave, {.output = 1.0f, .balance = 0.08f},
        {{S::bodyClassicSource, 1}, {S::bodyOctave, 1}, {S::bodyEnvelope, 1}, {S::bodyAttack, 20},
         {S::bodyDecay, 400}, {S::bodySustain, 75}, {S::bodyRelease, 400}, {S::noteMode, 2}, {S::glideTime, 90},
         {S::bodyFilter, 1}, {S::bodyCutoff, 7000}, {S::bodyResonance, 2}, {S::wheelVibrato, 50},
         {S::fxDelayOn, 1}, {S::fxDelayTime, 500}, {S::fxDelayFeedback, 40}, {S::fxDelayMix, 25},
         {S::fxEnabled, 1}, {S::fxSpace, 40}, {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 40},
         {S::objectSustain, 0}, {S::objectRelease, 30}, {S::sampleGain, -8},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 1.0f}}),
    row({"pen-flute", "Pen Flute", "Leads",
         "Play C3-C6. A breathy flute; legato notes slur and the wheel adds vibrato.", 8, 48},
        Wave, {.output = 0.85f, .balance = 0.12f},
        {{S::bodyWave, 2}, {S::bodyEnvelope, 1}, {S::bodyAttack, 70}, {S::bodyDecay, 200}, {S::bodySustain, 90},
         {S::bodyRelease, 180}, {S::utilityEnabled, 1}, {S::utilityLevel, 12}, {S::utilityAttack, 40},
         {S::utilityFilter, 1}, {S::utilityCutoff, 5000}, {S::noteMode, 2}, {S::glideTime, 40},
         {S::wheelVibrato, 35}, {S::modLfo1On, 1}, {S::modLfo1Hz, 5}, {S::modRoute1Source, 1},
         {S::modRoute1Target, 1}, {S::modRoute1Depth, 0.8f}, {S::objectEnvelope, 1}, {S::objectAttack, 40},
         {S::objectDecay, 120}, {S::objectSustain, 20}, {S::objectRelease, 100}, {S::sampleGain, -6}}),
    row({"fiddle-slide", "Fiddle Slide", "Leads",
         "Play C3-C6. A bowed fiddle that slides into every legato note; pressure adds bite.", 3, 48},
        Wave, {.output = 0.688f, .balance = 0.18f},
        {{S::bodyWave, 3}, {S::bodyExtendedBandwidth, 1}, {S::bodyFilter, 1}, {S::bodyCutoff, 3200},
         {S::bodyResonance, 1.3f}, {S::bodyEnvelope, 1}, {S::bodyAttack, 90}, {S::bodyDecay, 300},
         {S::bodySustain, 85}, {S::bodyRelease, 250}, {S::noteMode, 2}, {S::glideTime, 140},
         {S::wheelVibrato, 40}, {S::modLfo1On, 1}, {S::modLfo1Hz, 5.8f}, {S::modRoute1Source, 1},
         {S::modRoute1Target, 1}, {S::modRoute1Depth, 1.2f}, {S::expressionDepth, 100}, {S::pressureCutoff, 1.5f},
         {S::objectEnvelope, 1}, {S::objectAttack, 60}, {S::objectDecay, 150}, {S::objectSustain, 30},
         {S::objectRelease, 120}, {S::sampleGain, -2}}),
    row({"hollow-solo", "Hollow Solo", "Leads",
         "Play C3-C6. A hollow, clarinet-like solo voice with a slow phaser; one note at a time.", 5, 48},
        Wave, {.output = 1.0f, .balance = 0.15f},
        {{S::bodyWave, 4}, {S::bodyExtendedBandwidth, 1}, {S::bodyFilter, 1}, {S::bodyCutoff, 2000},
         {S::bodyResonance, 1.8f}, {S::bodyEnvelope, 1}, {S::bodyAttack, 25}, {S::bodyDecay, 300},
         {S::bodySustain, 80}, {S::bodyRelease, 200}, {S::noteMode, 1}, {S::glideTime, 25},
         {S::wheelVibrato, 30}, {S::fxPhaseOn, 1}, {S::fxPhaseRate, 0.3f}, {S::fxPhaseMix, 30},
         {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 60}, {S::objectSustain, 0},
         {S::objectRelease, 40}, {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 0.7f}}),
    row({"tine-sing", "Tine Sing", "Leads",
         "Play C3-C6. Sustained, singing tines with a tremolo; slow melodies that echo.", 4, 48},
        Wave, {.output = 1.0f, .balance = 0.2f},
        {{S::bodyWave, 6}, {S::bodyEnvelope, 1}, {S::bodyAttack, 10}, {S::bodyDecay, 600}, {S::bodySustain, 70},
         {S::bodyRelease, 400}, {S::noteMode, 2}, {S::glideTime, 50}, {S::modLfo1On, 1}, {S::modLfo1Hz, 5},
         {S::modRoute1Source, 1}, {S::modRoute1Target, 4}, {S::modRoute1Depth, 12}, {S::fxDelayOn, 1},
         {S::fxDelayTime, 375}, {S::fxDelayFeedback, 30}, {S::fxDelayMix, 20}, {S::fxEnabled, 1},
         {S::fxSpace, 30}, {S::objectEnvelope, 1}, {S::objectAttack, 0}, {S::objectDecay, 150},
         {S::objectSustain, 10}, {S::objectRelease, 100},
         {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 1.1f}}),
    row({"felt-whisper", "Felt Whisper", "Leads",
         "Play C3-C6. A hushed, felted lead wrapped in breath; quiet legato lines.", 7, 48},
        Wave, {.output = 0.96f, .balance = 0.2f},
        {{S::bodyWave, 5}, {S::bodyEnvelope, 1}, {S::bodyAttack, 120}, {S::bodyDecay, 500}, {S::bodySustain, 70},
         {S::bodyRelease, 500}, {S::utilityEnabled, 1}, {S::utilityLevel, 18}, {S::utilityColor, 1},
         {S::utilityFilter, 1}, {S::utilityCutoff, 2500}, {S::bodyFilter, 1}, {S::bodyCutoff, 1800},
         {S::noteMode, 2}, {S::glideTime, 60}, {S::fxEnabled, 1}, {S::fxSpace, 45}, {S::objectEnvelope, 1},
         {S::objectAttack, 100}, {S::objectDecay, 300}, {S::objectSustain, 40}, {S::objectRelease, 300}}),
    row({"brass-edge", "Brass Edge", "Leads",
         "Play C2-C5. A brassy lead whose filter blooms on each note; play harder for more edge.", 3, 48},
        Wave, {.output = 0.611f, .balance = 0.15f},
        {{S::bodyWave, 3}, {S::bodyExtendedBandwidth, 1}, {S::bodyFilter, 1}, {S::bodyCutoff, 900},
         {S::bodyResonance, 1}, {S::modEnvOn, 1}, {S::modEnvAttack, 40}, {S::modEnvDecay, 300},
         {S::modEnvSustain, 40}, {S::modEnvRelease, 200}, {S::modRoute1Source, 3}, {S::modRoute1Target, 2},
         {S::modRoute1Depth, 45}, {S::bodyEnvelope, 1}, {S::bodyAttack, 30}, {S::bodyDecay, 300},
         {S::bodySustain, 85}, {S::bodyRelease, 200}, {S::bodyVelocityCutoff, 2}, {S::noteMode, 1},
         {S::fxSatOn, 1}, {S::fxSatDrive, 10}, {S::fxSatMix, 35}, {S::objectEnvelope, 1}, {S::objectAttack, 0},
         {S::objectDecay, 80}, {S::objectSustain, 0}, {S::objectRelease, 50}}),
    row({"wide-reed", "Wide Reed", "Leads",
         "Play C3-C6. A wide, chorused reed lead spread across the speakers.", 7, 48},
        Wave, {.output = 1.0f, .balance = 0.15f},
        {{S::bodyWave, 7}, {S::bodyEnvelope, 1}, {S::bodyAttack, 20}, {S::bodyDecay, 300}, {S::bodySustain, 85},
         {S::bodyRelease, 300}, {S::fxFlangeOn, 1}, {S::fxFlangeRate, 0.4f}, {S::fxFlangeDepth, 60},
         {S::fxFlangeMix, 25}, {S::fxDelayOn, 1}, {S::fxDelayTime, 250}, {S::fxDelayFeedback, 25},
         {S::fxDelayMix, 20}, {S::fxDelayPingPong, 1}, {S::fxEnabled, 1}, {S::fxSpace, 35}, {S::noteMode, 2},
         {S::glideTime, 35}, {S::bodyFilter, 1}, {S::bodyCutoff, 5000}, {S::objectEnvelope, 1},
         {S::objectAttack, 20}, {S::objectDecay, 150}, {S::objectSustain, 30}, {S::objectRelease, 150},
         {S::wheelVibrato, 30}, {S::fxCompOn, 1}, {S::fxCompRatio, 1}, {S::fxCompMakeup, 4.5f}}),
}};
// clang-format on

Sketch sketch(const Definition& d)
{
    // add writes at s.count and nothing here resets it, so this relies on a default Sketch
    // starting with no points. As s is a local, nothing carries over from one call to the next.
    Sketch s;
    // The flags are handed on as they are; no point below depends on them, so a shape has the same
    // points at either speed.
    s.doubleSpeed = d.doubleSpeed;
    // Setting reverse does not swap the points: Backwards Note still lists 0.02 first and 0.65
    // second, and the direction travels beside them as a flag. Swapping a and b here as well would
    // turn the path round twice.
    s.reverse = d.reverse;
    s.jitter = d.jitter;
    // All sketches made here share one seed, where picture takes its seed from the caller.
    s.seed = startingPointSeed;

    // Every shape that draws has its first point at a. Shapes 1, 3, 4 and 6 end there too, while 2
    // and 5 end at b. Nothing here needs a to be the smaller one, though it is in the table rows
    // whose shape reads both.
    const float a = d.positionA;
    const float b = d.positionB;
    // Heights count downwards, so a smaller y lies higher. On the scale snapToScale uses, 24
    // semitones over the whole height, this y gives (0.5 - 0.20833334) * 24 = 7 semitones above
    // the middle, and a y of 0 gives 12. Both steps are allowed in that function's Major, Minor
    // and Chromatic sets, so snapping leaves the pattern of shape 4 in place.
    constexpr float h = 0.20833334f; // five semitones above the middle of the sketch
    // The points all go through this helper, which keeps the array and its count in step. It
    // relies on Sketch::capacity being at least eight, the most that a shape here adds: four pairs
    // in shapes 4 and 5. Compare a longer shape with the capacity before adding it.
    const auto add = [&s](float x, float y, bool start)
    {
        // The third value marks the first point of a new stroke, like strokeStart in Pen. The
        // point is written before count grows, so the entries below count are the filled ones.
        s.points[s.count] = {x, y, start};
        ++s.count;
    };
    // These are the numbers the table writes in its Shape entries. The heights belong to the shape
    // and the positions to the row, so rows with the same number share a contour and differ across
    // the width: Clip Shuffle and Pen Clock both use 5, but one reaches 0.55 and the other 0.1.
    switch (d.shape)
    {
    // Stays on one spot at middle height. String Lantern, with a at 0.15, gets the point (0.15,
    // 0.5) twice.
    case 1:
        // The first point goes in with start false, as it does in shapes 2, 3 and 6, which are one
        // stroke each. Pen::start would set the flag there, so code that reads sketches has to
        // take the first point as a beginning with or without it.
        add(a, 0.5f, false);
        // The repeated point gives the stroke an end as well as a beginning, although it has no
        // length; a single point would leave no segment to follow.
        add(a, 0.5f, false);
        break;
    // One pass from a to b: 0.08 to 0.86 in Adhesive Cloud, 0.02 to 0.65 in Backwards Note. Both
    // points lie at y 0.5, which is 0 semitones on the snapToScale scale, so this shape moves
    // across the sketch without changing height.
    case 2:
        add(a, 0.5f, false);
        add(b, 0.5f, false);
        break;
    // Out and back in one stroke, so the turn at b is no jump. Receipt Breeze visits 0.04, 0.9 and
    // 0.04 again, and Bent Ruler 0.12, 0.42 and 0.12.
    case 3:
        add(a, 0.5f, false);
        add(b, 0.5f, false);
        // Ending on the first point closes the path, so going round it again would carry on from
        // the place where it stopped.
        add(a, 0.5f, false);
        break;
    // Four stops at one position that differ in height alone. Pocket Fifths, Tine Arp and Reed Arp
    // use it with a at 0.08, and the b they pass plays no part.
    case 4:
        // In semitones above the middle the stops are 0, 7, 12 and 7. h stands there twice, once
        // on the way up and once on the way down. The middle is not repeated at the end, so going
        // round again would not stop on it twice in a row.
        for (const float y : {0.5f, h, 0.0f, h})
        {
            // A new stroke for each height breaks the line, so the height changes in one leap.
            // Without the flag the eight points would join into one stroke that slopes from each
            // height to the next.
            add(a, y, true);
            // Ends the stroke on the spot where it began, so each height has a pair of points, in
            // the way shape 1 holds its single place.
            add(a, y, false);
        }
        break;
    // Four equal strokes, each from a to b. Unlike shape 3 it draws no way back: Pen Clock goes
    // from 0.015 to 0.1, then starts afresh at 0.015.
    case 5:
        // Each pass adds two points, so the four passes make eight, level with shape 4. One more
        // pass would raise the capacity the sketch needs to ten.
        for (int i = 0; i < 4; ++i)
        {
            // The start flag keeps the jump from b back to a out of the drawing. With false here
            // the strokes would run together into a zigzag of 0.015, 0.1, 0.015 and so on, and
            // shape 5 would differ from shape 3 only in its number of turns.
            add(a, 0.5f, true);
            add(b, 0.5f, false);
        }
        break;
    // A zigzag in one stroke: the position alternates between a and b while the height swings
    // about the middle. The rows that use it all pass 0.08 and 0.75 with double speed on, so their
    // points are (0.08, 0.75), (0.75, 0.2), (0.08, 0.8), (0.75, 0.15) and (0.08, 0.5).
    case 6:
        // On the snapToScale scale the five heights are -6, 7.2, -7.2, 8.4 and 0 semitones from
        // the middle, so the swings grow wider until the last leg comes to rest.
        add(a, 0.75f, false);
        // Unlike those of shape 4, these heights need not sit on whole semitones: snapping to
        // Chromatic would move 7.2 to 7 and 8.4 to 8. The descriptions of the rows speak of
        // sweeping and bending, which calls for a slope and not for steps.
        add(b, 0.2f, false);
        add(a, 0.8f, false);
        add(b, 0.15f, false);
        // The last point returns to a but to the middle height, not to the 0.75 of the first
        // point. The path is therefore not closed as in shape 3: the positions meet and the
        // heights are 0.25 apart.
        add(a, 0.5f, false);
        break;
    // Shape 0 lands here, and with it every row that passes no Shape. So does a number without a
    // case, and nothing reports it. The flags and the seed are set all the same, so the caller
    // receives a Sketch to which no points were added.
    default:
        break;
    }
    return s;
}
} // namespace pomwick::presets
