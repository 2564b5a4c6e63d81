/*
 * Supplies fixed captions and help texts that panel code passes to buttons, tooltips and graph
 * titles. The strings are inline constants with static lifetime, so the header can be included in
 * several sources and the pointers stay valid. SoundPanelWave.cpp pairs section captions with
 * their help texts by position, so the two lists there must keep the same order. Several help
 * texts quote ranges, conditions or other captions, and have to change together with the behaviour
 * they describe.
 */
#pragma once

#include <array>

// The sound panel's own words: captions, menu items and help texts of its frame and of the Wave
// and Object pages, in one place.
namespace pomwick::ui::panelText
{
// Page captions in page order (Wave 0 .. Effects 6).
inline constexpr std::array<const char*, 7> pages{"Wave", "Object", "Sketch", "Utility",
                                                  "Mod",  "Play",   "Effects"};
inline constexpr const char* popOut = "Pop out";
inline constexpr const char* pop = "Pop";
inline constexpr const char* dock = "Dock";
inline constexpr const char* close = "x";
inline constexpr const char* output = "Output";
inline constexpr const char* outputWidest = "100%";

// Wave page.
inline constexpr const char* oscillator = "Oscillator";
inline constexpr const char* envelope = "Envelope";
inline constexpr const char* filter = "Filter";
// The Wave page uses this as the picker's component name, not as a drawn caption.
inline constexpr const char* waveSource = "Wave source";
// Shared by the envelope and filter toggles. Only one of them is visible at a time, so the open
// view tells which is meant.
inline constexpr const char* enabled = "Enabled";
// Short captions for the filter row's readouts; the matching fields carry longer names.
inline constexpr const char* tracking = "Tracking";
inline constexpr const char* velocity = "Velocity";
inline constexpr const char* previewTitle = "Source preview";
inline constexpr const char* previewAxis = "Normalized amplitude";
// Shown under the preview when the Wave layer is on, and previewInactive when it is off.
inline constexpr const char* previewActive = "Source / A3 / full velocity / before ADSR";
inline constexpr const char* previewInactive = "Source preview / Wave inactive";

// Names the preview's note, velocity and moment, so it must be kept in step with what BodyPreview
// renders.
inline constexpr const char* oscillatorHelp =
    "New-note source at A3, full velocity, 50 ms after onset; after Wave filter and level, before amp ADSR. "
    "Held notes keep their source.";
inline constexpr const char* envelopeHelp =
    "Amplitude over time. ADSR must be enabled to apply these settings; source harmonic decay remains "
    "independent.";
// At this slope, well above the cutoff, each doubling of frequency costs about 12 dB, which is a
// quarter of the amplitude.
inline constexpr const char* filterHelp =
    "Wave-only 12 dB/octave lowpass. Enable it to edit cutoff and resonance. Below a note's fundamental, the "
    "filter also reduces its level; Sine has no upper harmonics to remove first.";
// The compiler joins adjacent literals without adding anything, so each piece has to bring its own
// trailing space.
inline constexpr const char* waveSourceHelp =
    "Choose the generated Wave source. Follow preset plays the preset's own voice. The amplitude envelope "
    "and "
    "filter shape it independently; source changes apply to new notes.";
inline constexpr const char* pulseWidthHelp =
    "Pulse duty cycle. 50% is square; width changes apply smoothly to held Pulse notes.";
// Saw and Square share this text, while Pulse has its own edge field and its own text below. Both
// fields are captioned "Edge", but the source picker never shows them together.
inline constexpr const char* edgeHelp =
    "Applies to new Saw/Square notes. 0% keeps the original tone; 100% is the "
    "strongest response. Held notes keep their captured edge.";
inline constexpr const char* pulseEdgeHelp =
    "Applies to new Pulse notes. 0% preserves the original tone. Held notes keep their captured edge.";
// At 100%, MIDI 72 lies one octave above 60, so a cutoff of 1000 Hz becomes 2000 Hz for that note.
inline constexpr const char* keyTrackingHelp =
    "100%: cutoff follows one octave per octave from MIDI 60. 0%: fixed "
    "cutoff. This does not change sample tuning.";
// With 2 octaves set, the softest notes can bring a 4000 Hz cutoff down to about 1000 Hz.
inline constexpr const char* velocityCutoffHelp = "Soft notes close the Wave filter by up to this many "
                                                  "octaves. Full velocity keeps the base cutoff. Existing "
                                                  "velocity-to-level response is unchanged.";

// Object page.
inline constexpr const char* region = "Region";
inline constexpr const char* seam = "Seam";
inline constexpr const char* tuning = "Tuning";
inline constexpr const char* more = "More";
inline constexpr const char* playRegionOnce = "Play region once";
inline constexpr const char* playRegion = "Play region";
inline constexpr const char* play = "Play";
inline constexpr const char* loop = "Loop";
inline constexpr const char* softCurve = "Soft curve";
inline constexpr const char* keyTracking = "Key tracking";
inline constexpr const char* rootKey = "Root key";
inline constexpr const char* waveformTitle = "Object audio / source region";
inline constexpr const char* loopBand = "LOOP";

inline constexpr const char* loopHelp =
    "Play the attack once, then repeat between Loop in and Loop out with a short seam crossfade while held. "
    "Key-up releases it. Independent of Sketch Loop. Complete action resumes for new notes when Loop is off.";
inline constexpr const char* softCurveHelp =
    "Raised-cosine seam with flat endpoint slopes. Gain remains unity for "
    "matching signals; arbitrary loops may still cancel or need different "
    "points.";
// By this rule a loop of 400 ms allows a seam of at most 100 ms.
inline constexpr const char* seamHelp =
    "Tail/head crossfade duration. Zero is a hard wrap. Capped at one quarter "
    "of the loop; crossfade shortens the repeat period.";
// Loop points are measured on the whole sample, not on the region: in a sample of 2 seconds, 25%
// means 0.5 seconds wherever Start lies.
inline constexpr const char* loopInHelp =
    "Loop start in percent of the original sample. Playback starts at Start; "
    "only the inner loop repeats. Effective points stay inside the playback "
    "region.";
inline constexpr const char* loopOutHelp =
    "Loop end in percent of the original sample. Key-up uses the existing "
    "release envelope. Turn Loop off to continue toward sample End.";

// The audition button's states.
inline constexpr const char* playHelp = "Play the selected Object region once, without Wave or sketch";
inline constexpr const char* preparing = "Preparing...";
inline constexpr const char* preparingHelp =
    "Preparing the selected region. New notes use the previous active settings until it is ready.";
// Failure and waiting are worded apart. A failure asks for another selection, while waiting asks
// the player to free memory, for example by releasing notes.
inline constexpr const char* flexUnavailable = "Flex unavailable";
inline constexpr const char* regionUnavailable = "Region unavailable";
inline constexpr const char* flexFailedHelp = "Flex could not prepare this selection. Enable Region and try "
                                              "a 0.1-0.25 second selection, or switch Flex "
                                              "off. The active sound is retained.";
inline constexpr const char* regionFailedHelp =
    "Region preparation failed. Choose a valid region or load another sound; the active sound is retained.";
inline constexpr const char* flexWaiting = "Flex waiting";
inline constexpr const char* releaseNotes = "Release notes";
inline constexpr const char* flexWaitingHelp = "Flex is waiting for prepared-audio memory. Release notes or "
                                               "stop preview, choose a shorter region, or switch "
                                               "Flex off before retrying.";
inline constexpr const char* regionWaitingHelp =
    "Region preparation is waiting for retained audio memory. Release notes or shorten the region.";

// The "More" menu.
inline constexpr const char* regionEnabled = "Region enabled";
// The failure and waiting texts above mention this switch by name, so a new caption must be
// carried into them.
inline constexpr const char* flex = "Flex";
inline constexpr const char* gated = "Gated";
// loopHelp refers to this item by its caption, so the two wordings belong together.
inline constexpr const char* completeAction = "Complete action";
} // namespace pomwick::ui::panelText
