/*
 * Keeps the help sentences in compile-time tables that are searched from front to back, so adding
 * or rewording help means editing data and no lookup code. helpFor() hands each component ID on
 * its way up to control(), which scans controls and then, for IDs starting with "fx",
 * effectControls. Only when that finds nothing does helpFor() compare the ID with
 * performanceKeyboard, and for the starting component the label with unnamed. The tables are
 * inline constants made of string literals, so including files share one copy and views into it
 * stay valid for the whole run.
 */
#pragma once

#include <array>
#include <string_view>

// The help texts of the editor's controls: one short sentence per component ID, rules on the end of
// the effect parameters' IDs, and the few labels of components without an ID of their own.
namespace pomwick::help
{
// One row of the controls table. The table's size is written out, so a new row needs the count
// raised with it: one row too many does not compile, while a count set too high leaves blank rows
// at the end. A blank row matches only an empty ID and yields empty text, which callers read as no
// help.
struct ControlHelp
{
    // Compared whole, so "bodyCutoff" does not serve "sketchBodyCutoff"; each has its own row. If
    // two rows carried the same ID, the later one would never be shown. The text follows the ID
    // and not the place on screen: should the number in "sketch-tool-5" pass to another component,
    // the Undo sentence goes with it.
    std::string_view id;
    std::string_view text;
};

// One rule for a whole family of effect parameters: an ID that starts with "fx" and ends in "Mix"
// gets the Mix sentence, whichever effect lies between. The sentences therefore have to read well
// for each effect that shares the ending. An effect parameter that needs wording of its own gets a
// row in controls, as "fxLevel" does, since that table is searched first.
struct SuffixHelp
{
    // Case counts here: an ID ending in "Threshold" does not match "Hold", because its last four
    // letters are "hold". No suffix in the table is the ending of another, so their order does not
    // yet decide a result. If one is added that ends in an existing suffix, the longer one must
    // stand first or it is never reached.
    std::string_view suffix;
    std::string_view text;
};

// The last resort for components that neither a tooltip nor an ID explains. It is tried on the
// starting component before the climb to its parent, so a match here wins over the help of the
// container around it. For "Texture" the sentence repeats that of the "texture" row in controls,
// and the two should be changed together.
struct LabelHelp
{
    // Must equal the visible button text, or the name of a component that is not a button, down to
    // the last character: the " v" in "More v" is part of the match. Rewording or translating such
    // a label silently drops its help, and the search moves on to the parents.
    std::string_view label;
    std::string_view text;
};

// How the chalkboard and the balance knob are played. Many Linux desktops keep Alt-drag and Alt-click
// for themselves, so every Alt gesture has a second way, and the texts name both.
inline constexpr std::string_view boardGestures =
    "Chalk: draw on the board; drag with Shift or Alt held, or with the middle button, to move the drawing";
// The two literals are joined with nothing between them, so the space after "sets" is what keeps
// it apart from "35". The 35 / 65 split is only words here; if the knob's Alt-click value changes,
// this sentence has to be changed by hand.
inline constexpr std::string_view balanceGestures =
    "Drag the knob to blend the Object and the Wave. Return or a double-click types a value; Alt-click sets "
    "35 Object / 65 Wave; the arrow keys step it.";

// Looked up by exact, case-sensitive ID, in this order.
inline constexpr std::array<ControlHelp, 128> controls{{
    {"controls-disclosure", "Show or hide the sound controls under the scene"},
    {"sketch-tool-0", boardGestures},
    {"sketch-tool-1", "Eraser: rub out part of your drawing"},
    {"sketch-tool-2", "Loop: play your drawing twice on each pass"},
    {"sketch-tool-3", "Reverse: read your drawing backwards"},
    {"sketch-tool-4", "Scatter: jitter where the drawing is read, for a grainier sound"},
    {"sketch-tool-5", "Undo the last change"},
    {"sketch-tool-6", "Redo the change you undid"},
    {"sketch-tool-7", "Draw a fresh random sketch"},
    {"sketch-tool-8", "Start the sound over"},
    {"review-keyboard-toggle", "Show or hide the keyboard"},
    {"sketchAmount", "How strongly your drawing shapes the sound"},
    {"masterTrim", "Your output level; loading a sound never changes it"},
    {"ab-slot-a", "Sound A: keep a version here and compare it with B"},
    {"ab-slot-b", "Sound B: keep a version here and compare it with A"},
    {"ab-copy", "Copy the sound you hear into the other slot"},
    {"sound-tab-0", "Wave: the synth voice under the object"},
    {"sound-tab-1", "Object: the recording you picked from the junk drawer"},
    {"sound-tab-2", "Sketch: what your chalk drawing changes"},
    {"sound-tab-3", "Utility: an extra noise or tone layer"},
    {"sound-tab-4", "Mod: LFOs and envelopes that move other controls"},
    {"sound-tab-5", "Play: how notes and your controller behave"},
    {"sound-tab-6", "Effects: delay, distortion and the rest"},
    {"sound-placement", "Pop these controls out into their own window"},
    {"sound-close", "Close the sound controls"},
    {"bodyAttack", "Wave: how long a note takes to reach full level"},
    {"bodyDecay", "Wave: how quickly it falls to the sustain level"},
    {"bodySustain", "Wave: the level held while the key is down"},
    {"bodyRelease", "Wave: how long it rings after you let go"},
    {"bodyCutoff", "Wave filter: lower is darker"},
    {"bodyResonance", "Wave filter: emphasis at the cutoff"},
    {"bodyOctave", "Wave: shift up or down by octaves"},
    {"bodyFine", "Wave: fine tuning in cents"},
    {"bodyLevel", "How loud the Wave is"},
    {"bodyFilter", "Switch the Wave filter on or off"},
    {"bodyEnvelope", "Use these envelope settings for the Wave"},
    {"objectAttack", "Object: how long a note takes to reach full level"},
    {"objectDecay", "Object: how quickly it falls to the sustain level"},
    {"objectSustain", "Object: the level held while the key is down"},
    {"objectRelease", "Object: how long it rings after you let go"},
    {"objectEnvelope", "Use these envelope settings for the Object"},
    {"sampleStart", "Where playback of the recording begins"},
    {"sampleEnd", "Where playback of the recording stops"},
    {"sampleFadeIn", "Fade at the start of the recording"},
    {"sampleFadeOut", "Fade at the end of the recording"},
    {"sampleFine", "Object: fine tuning in cents"},
    {"sampleGain", "How loud the Object is"},
    {"sampleRoot", "The note at which the recording plays at its own pitch"},
    {"sampleTracking", "On: the recording follows the keys you play"},
    {"sampleRegion", "Play only the chosen part of the recording"},
    {"sample-tuning", "Tune the recording and set its root note"},
    {"sample-seam-mode", "Choose the end fades or the loop crossfade"},
    {"object-options", "More ways to play the recording"},
    {"object-view-0", "Which part of the recording plays"},
    {"object-view-1", "How the loop joins without a click"},
    {"object-view-2", "How the Object's level rises and falls"},
    {"sketchObjectDepth", "How far the drawing moves the Object's texture"},
    {"sketchPitchDepth", "How far the drawing bends the pitch"},
    {"sketchObject", "Let the drawing shape the Object"},
    {"sketchPitch", "Let the drawing bend the pitch"},
    {"texture", "Grain size of the Object when the drawing reads it"},
    {"pace", "How many beats one pass of the drawing takes"},
    {"utilityLevel", "How loud the Utility layer is"},
    {"utilityAttack", "Utility: how long it takes to reach full level"},
    {"utilityDecay", "Utility: how quickly it falls to the sustain level"},
    {"utilitySustain", "Utility: the level held while the key is down"},
    {"utilityRelease", "Utility: how long it rings after you let go"},
    {"utilityCutoff", "Utility filter: lower is darker"},
    {"utilityResonance", "Utility filter: emphasis at the cutoff"},
    {"utilityFilter", "Switch the Utility filter on or off"},
    {"utilityColor", "Which noise or tone the Utility layer plays"},
    {"utility-view-0", "What the Utility layer plays"},
    {"utility-view-1", "How its level rises and falls"},
    {"utility-view-2", "Its filter"},
    {"mod-view-0", "The first slow wobble you can route to controls"},
    {"mod-view-1", "The second slow wobble you can route to controls"},
    {"mod-view-2", "A one-shot shape that follows each note"},
    {"mod-view-3", "Choose what each modulator moves, and how far"},
    {"modLfo1On", "Switch LFO 1 on or off"},
    {"modLfo1Shape", "The shape of LFO 1"},
    {"modLfo1Hz", "How fast LFO 1 moves"},
    {"modLfo1Phase", "Where in its cycle LFO 1 starts"},
    {"modLfo1Mode", "Whether LFO 1 restarts with each note"},
    {"modLfo1Division", "LFO 1 speed as a note length when locked to tempo"},
    {"modLfo2On", "Switch LFO 2 on or off"},
    {"modLfo2Shape", "The shape of LFO 2"},
    {"modLfo2Hz", "How fast LFO 2 moves"},
    {"modLfo2Phase", "Where in its cycle LFO 2 starts"},
    {"modLfo2Mode", "Whether LFO 2 restarts with each note"},
    {"modLfo2Division", "LFO 2 speed as a note length when locked to tempo"},
    {"modEnvOn", "Switch the mod envelope on or off"},
    {"modEnvAttack", "Mod envelope: time to its peak"},
    {"modEnvDecay", "Mod envelope: time to fall to sustain"},
    {"modEnvSustain", "Mod envelope: level held while the key is down"},
    {"modEnvRelease", "Mod envelope: time to fall after you let go"},
    {"modRoute1Source", "Route 1: which modulator to use"},
    {"modRoute1Target", "Route 1: which control it moves"},
    {"modRoute1Depth", "Route 1: how far it moves it"},
    {"modRoute2Source", "Route 2: which modulator to use"},
    {"modRoute2Target", "Route 2: which control it moves"},
    {"modRoute2Depth", "Route 2: how far it moves it"},
    {"modRoute3Source", "Route 3: which modulator to use"},
    {"modRoute3Target", "Route 3: which control it moves"},
    {"modRoute3Depth", "Route 3: how far it moves it"},
    {"modRoute4Source", "Route 4: which modulator to use"},
    {"modRoute4Target", "Route 4: which control it moves"},
    {"modRoute4Depth", "Route 4: how far it moves it"},
    {"gesture-mapping-page", "Choose what the XY pad controls"},
    {"gesture-depths-page", "Set how far the XY pad and drawing reach"},
    {"gestureXTarget", "What left and right on the XY pad changes"},
    {"gestureYTarget", "What up and down on the XY pad changes"},
    {"gestureXDepth", "How far left and right reach"},
    {"gestureYDepth", "How far up and down reach"},
    {"gestureDepth", "Overall strength of the XY pad"},
    {"gestureX", "The pad's left-right position"},
    {"gestureY", "The pad's up-down position"},
    {"gestureAssignment", "A ready-made pairing for the XY pad"},
    {"sketchBodyCutoff", "How far the drawing's height moves the Wave filter"},
    {"sketchUtilityCutoff", "How far the drawing's height moves the Utility filter"},
    {"performance-page", "How new notes behave when keys overlap"},
    {"performance-controls-page", "What velocity, pressure and the wheels change"},
    {"pressureMode", "Which kind of key pressure to listen to"},
    {"fx-detail-page", "Switch between the effect's main and extra settings"},
    {"fxEnabled", "Switch the room effect on or off"},
    {"fxCharacter", "Colour of the room effect"},
    {"fxSpace", "How much of the room effect you hear"},
    {"fxLength", "How long the room rings"},
    {"fxLevel", "Level after the room effect"},
}};

// Tried in this order on IDs that start with "fx" and have no row of their own.
inline constexpr std::array<SuffixHelp, 17> effectControls{{
    {"PingPong", "Echoes alternate left and right"},
    {"Threshold", "Level above which the compressor acts"},
    {"Ratio", "How firmly it turns loud parts down"},
    {"Attack", "How quickly it reacts to loud parts"},
    {"Release", "How quickly it lets go"},
    {"Knee", "How gently it eases in"},
    {"Makeup", "Level added back after compression"},
    {"Feedback", "How much is fed back in again"},
    {"Drive", "How hard the signal is pushed"},
    {"Depth", "How far the sweep travels"},
    {"Trim", "Output level of this effect"},
    {"Time", "Time between echoes"},
    {"Bits", "Fewer bits sound rougher"},
    {"Hold", "Holds each sample longer for a grittier tone"},
    {"Rate", "How fast it sweeps"},
    {"Mix", "Balance of dry and effected sound"},
    {"On", "Switch this effect on or off"},
}};

// Matched against the button text or name of the component under the pointer only.
inline constexpr std::array<LabelHelp, 4> unnamed{{
    {"More v", "More settings for this page"},
    {"Timing v", "Free speed, or locked to the song's tempo"},
    {"Texture", "Grain size of the Object when the drawing reads it"},
    {"Fade viewing window", "How much of the recording this graph shows"},
}};

// The keyboard row's ID, which carries its own sentence.
inline constexpr std::string_view performanceKeyboard = "performance-keyboard";
// Shown for the row itself and for parts inside it that have no help of their own, since the climb
// passes through the row. A tooltip set on the row, or a row for the same ID in controls, would be
// found earlier and hide this sentence.
inline constexpr std::string_view performanceKeyboardText = "Play notes here; the arrows shift the range";
} // namespace pomwick::help
