/*
 * Supplies text as compile-time constants, so the editors pass plain pointers and nothing has to
 * be loaded or freed. Being inline, each constant has one definition however many sources include
 * it. Single words serve as names, titles and captions, while arrays fill boxes or label buttons
 * in order, which ties an entry's position to a number used in code.
 */
#pragma once

#include <array>

// The words of the sound panel's Sketch, XY mapping, Utility, Mod and Play pages: captions, items
// and help texts, in one place. Help texts are kept exactly as written, spacing included.
namespace pomwick::ui::pageText
{
// The Play page's drop-down carries this word; the Mod page's drop-downs use `timing` instead.
inline constexpr const char* more = "More";

// Sketch page, texture view.
inline constexpr const char* xyMapping = "XY mapping";
inline constexpr const char* texture = "Texture";
inline constexpr const char* textureDepth = "Texture depth";
inline constexpr const char* pitchDepth = "Pitch depth";
inline constexpr const char* objectTexture = "Object texture";
inline constexpr const char* pitch = "Pitch";
inline constexpr const char* objectMovement = "Object movement";
inline constexpr const char* pitchMovement = "Pitch movement";
inline constexpr const char* playbackPace = "Playback pace";
// With the size fixed, an extra entry fails to compile, but a missing one leaves a null pointer at
// the end.
inline constexpr std::array<const char*, 4> paces{"2 beats", "4 beats", "8 beats", "16 beats"};
inline constexpr const char* waveToneDepth = "Wave tone depth";
inline constexpr const char* utilityToneDepth = "Utility tone depth";
inline constexpr const char* sketchStart = "Start";
inline constexpr const char* sketchEnd = "End";
inline constexpr const char* sketchTitle = "Stored sketch / draw on the main chalkboard";
inline constexpr const char* sketchEmpty = "Draw on the main chalkboard to shape this movement";
// Neighbouring literals join into one string without a separator, so in split help texts the space
// at the end of a piece keeps two words apart.
inline constexpr const char* xyMappingHelp =
    "Switch between XY mapping and texture, timing and Sketch destinations.";
inline constexpr const char* waveToneHelp =
    "Higher strokes brighten the Wave filter; lower strokes darken it. Negative depth reverses this. Sketch "
    "amount scales it; filter must be enabled.";
inline constexpr const char* utilityToneHelp =
    "Higher strokes brighten the Utility filter; lower strokes darken it. Sketch amount scales it; Utility "
    "and its filter must be enabled.";

// XY mapping.
inline constexpr std::array<const char*, 3> assignments{"Sketch defaults", "Material / Tone",
                                                        "Position / Texture"};
inline constexpr std::array<const char*, 2> inputs{"Follow sketch", "Play XY"};
// This text quotes both entries of `inputs`, so renaming one there means changing it here too.
inline constexpr const char* inputHelp =
    "Follow sketch uses the stored path. Play XY holds your chosen point "
    "on the same chalkboard without erasing the drawing.";
inline constexpr const char* xyAssignment = "XY assignment";
inline constexpr const char* gestureInput = "Gesture input";
inline constexpr const char* xDestination = "X destination";
inline constexpr const char* yDestination = "Y destination";
inline constexpr const char* mapping = "Mapping";
inline constexpr const char* input = "Input";
inline constexpr const char* amount = "Amount";
inline constexpr const char* waveTone = "Wave tone";
inline constexpr const char* utilityTone = "Utility tone";
inline constexpr const char* xAmount = "X amount";
inline constexpr const char* yAmount = "Y amount";
inline constexpr const char* xDepth = "X depth";
inline constexpr const char* yDepth = "Y depth";
inline constexpr const char* xPosition = "X position";
inline constexpr const char* yPosition = "Y position";
inline constexpr const char* padStart = "0% X";
inline constexpr const char* padEnd = "100% X";
inline constexpr const char* padTitle = "X / Y position / assigned destinations";
// This is the end of a sentence, not a whole text: the leading space separates it from the words
// put before it.
inline constexpr const char* depthHelpTail =
    " at 100%. Negative depth reverses the axis. Assignment depth and Sketch amount also scale movement.";

// Utility page.
inline constexpr std::array<const char*, 3> utilityViews{"Source", "Envelope", "Filter"};
inline constexpr const char* enableUtility = "Enable Utility";
inline constexpr const char* utility = "Utility";
inline constexpr const char* enableFilter = "Enable filter";
inline constexpr const char* filter = "Filter";
inline constexpr const char* utilitySource = "Utility source";
inline constexpr std::array<const char*, 3> noises{"White noise", "Pink noise", "Brown noise"};
inline constexpr const char* enableUtilityHelp =
    "Enable noise for new notes. Turning off fades existing Utility "
    "notes over 5 ms; turning on does not restart held notes.";
inline constexpr const char* noiseTitle = "Noise preview";
inline constexpr const char* noiseAxis = "Normalized amplitude";
inline constexpr const char* noiseCaption = "Source waveform / before ADSR";

// Mod page.
inline constexpr std::array<const char*, 4> modViews{"LFO 1", "LFO 2", "Mod envelope", "Routes"};
inline constexpr const char* timing = "Timing";
// Both LFO switches use this; the envelope switch is captioned with `enabled`.
inline constexpr const char* on = "On";
// The tempo switch has two texts: this one on the button itself and `clock` beside it in the
// Timing drop-down. The polarity switch likewise pairs `unipolar` with `polarity`.
inline constexpr const char* sync = "Sync";
inline constexpr const char* unipolar = "Unipolar";
inline constexpr const char* enabled = "Enabled";
inline constexpr const char* rate = "Rate";
inline constexpr const char* depth = "Depth";
// Captions the box with "Note retrigger", "Free running" and "Host anchored", whose items are
// listed in ModulationEditor.cpp.
inline constexpr const char* restart = "Restart";
inline constexpr const char* clock = "Clock";
inline constexpr const char* division = "Division";
inline constexpr const char* polarity = "Polarity";
// The first sentence matches ModulationEditor::refresh(), which enables the division or the Hz
// readout by this switch. "Host anchored" repeats a box item and must change with it.
inline constexpr const char* syncHelp =
    "Tempo uses the beat division; off uses Hz. Host anchored follows the "
    "host timeline when host sync is enabled and position is available.";
// The two ranges are the ones paint() gives the grid: from 0 when unipolar, otherwise from -1, up
// to 1.
inline constexpr const char* unipolarHelp =
    "Unipolar: 0 to 1. Bipolar: -1 to 1. Route depth sets direction and physical amount.";
// The LFO plot spans one cycle from edge to edge, whatever the rate, so these end labels are
// fixed.
inline constexpr const char* lfoStart = "0 cycles";
inline constexpr const char* lfoEnd = "1 cycle";
inline constexpr const char* lfoTitle = "LFO shape / phase handle / rate in Hz";

// Play page.
inline constexpr const char* noteBehavior = "Note behavior";
inline constexpr const char* performanceControls = "Performance controls";
inline constexpr const char* noteMode = "Note mode";
// Names the slider and its label, while the shorter `glide` is the title of the readout in the top
// row.
inline constexpr const char* glideTime = "Glide time";
inline constexpr const char* glide = "Glide";
inline constexpr const char* pressureInput = "Pressure input";
// Names the box that the drop-down captions with `vibratoRestart`.
inline constexpr const char* wheelMovement = "Wheel vibrato movement";
// "Poly" must stay first: PerformanceEditor treats a note mode above 0 as mono, and shows the
// glide handle and the glide slope only then.
inline constexpr std::array<const char*, 3> noteModes{"Poly", "Mono retrigger", "Mono legato"};
inline constexpr std::array<const char*, 2> pressureModes{"Channel pressure", "Poly pressure"};
inline constexpr std::array<const char*, 2> wheelPhases{"Note retrigger", "Continuous"};
inline constexpr const char* filterTracking = "Filter tracking";
inline constexpr const char* vibratoRate = "Vibrato rate";
inline constexpr const char* vibratoRestart = "Vibrato restart";
inline constexpr const char* noteModeHelp =
    "Poly plays chords. Mono retriggers on the latest key. Legato keeps articulation through overlapping "
    "keys. Changing mode releases existing notes.";
// Both entries of `wheelPhases` are quoted here, so the three texts change together.
inline constexpr const char* wheelPhaseHelp =
    "Continuous keeps vibrato moving across new notes and gaps. Note retrigger starts each note at the "
    "beginning. Changing mode while sounding may change pitch phase.";
inline constexpr const char* glideHelp =
    "Constant-time pitch glide between connected mono notes. Zero is immediate. Poly is unchanged. New "
    "phrases start at their played pitch.";
inline constexpr const char* glideStart = "0 ms";
// This has to agree with axisMs in PerformanceEditor.cpp, the time that the plot's full width
// stands for.
inline constexpr const char* glideEnd = "750 ms";
inline constexpr const char* glideMono = "Connected notes / illustrative";
inline constexpr const char* glidePoly = "Poly / glide inactive";
// Drawn at the height where the glide curve ends, with `lowerNote` where it starts. The octave
// between them is only an illustration.
inline constexpr const char* upperNote = "C4";
inline constexpr const char* lowerNote = "C3";
} // namespace pomwick::ui::pageText
