/*
 * Lists the parameters as preprocessor rows, then expands each list twice: into a scoped
 * enumeration and into a constant array in the same order. An Id is therefore the position of its
 * row, and `index` and `row` reach the table without a string search. The namespaces keep the
 * groups apart: `sound` and `control` come from the lists, while `session` holds the master trim,
 * written out by hand. The tables are compile-time constants, so they do not depend on
 * initialisation order between translation units. `ParamSnapshot` lays out its values in the same
 * order and takes its defaults from here.
 */
#pragma once

#include "pomwick/model/Parameter.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Each row is written once, here: X(id, display name, minimum, maximum, step, default, version, automatable).
// The enumerations and the tables below are both expanded from these lists, so an enumerator can never
// disagree with the ID string of its row.
// clang-format off
#define POMWICK_CONTROL_PARAMETERS(X) \
    X(pace, "Pace", 2.0f, 16.0f, 0.0f, 4.0f, 1, true) \
    X(texture, "Texture", 25.0f, 220.0f, 1.0f, 90.0f, 1, true) \
    X(tail, "Tail", 20.0f, 1200.0f, 1.0f, 180.0f, 1, true) \
    X(output, "Output", 0.0f, 1.0f, 0.001f, 0.8f, 1, true) \
    X(bpm, "Internal tempo", 30.0f, 240.0f, 1.0f, 120.0f, 1, true) \
    X(sync, "Follow host tempo", 0.0f, 1.0f, 1.0f, 1.0f, 1, true) \
    X(key, "Scale guide root", 0.0f, 11.0f, 1.0f, 0.0f, 1, true) \
    X(scale, "Scale guide", 0.0f, 2.0f, 1.0f, 0.0f, 1, true) \
    X(balance, "Object / Wave", 0.0f, 1.0f, 0.001f, 0.35f, 1, true) \
    X(sketchAmount, "Sketch Amount", 0.0f, 1.0f, 0.001f, 0.25f, 1, true)

// A row's place in this list is its index, so a row added in the middle moves every later one,
// along with its slot in `ParamSnapshot::sound`; one added at the end moves none, but the row
// before it then needs a backslash. The version column never falls from top to bottom and ends at
// 32. Values are in the parameter's own units, such as percent, not the fractions of the typed
// records. The rows that are not automatable are the Present and Generation ones. Generation stops
// at 16777215, or 2^24 - 1, and a float holds each whole number up to there exactly.
#define POMWICK_SOUND_PARAMETERS(X) \
    X(bodyWave, "Wave shape", 0.0f, 7.0f, 1.0f, 0.0f, 1, true) \
    X(bodyFilter, "Wave filter enabled", 0.0f, 1.0f, 1.0f, 0.0f, 1, true) \
    X(bodyCutoff, "Wave cutoff", 20.0f, 20000.0f, 1.0f, 12000.0f, 1, true) \
    X(bodyResonance, "Wave resonance", 0.5f, 4.0f, 0.01f, 0.71f, 1, true) \
    X(bodyEnvelope, "Wave envelope enabled", 0.0f, 1.0f, 1.0f, 0.0f, 1, true) \
    X(bodyAttack, "Wave attack", 0.0f, 2000.0f, 1.0f, 5.0f, 1, true) \
    X(bodyDecay, "Wave decay", 0.0f, 10000.0f, 1.0f, 300.0f, 1, true) \
    X(bodySustain, "Wave sustain", 0.0f, 100.0f, 1.0f, 70.0f, 1, true) \
    X(bodyRelease, "Wave release", 0.0f, 10000.0f, 1.0f, 180.0f, 1, true) \
    X(objectEnvelope, "Object envelope enabled", 0.0f, 1.0f, 1.0f, 0.0f, 1, true) \
    X(objectAttack, "Object attack", 0.0f, 2000.0f, 1.0f, 5.0f, 1, true) \
    X(objectDecay, "Object decay", 0.0f, 10000.0f, 1.0f, 300.0f, 1, true) \
    X(objectSustain, "Object sustain", 0.0f, 100.0f, 1.0f, 70.0f, 1, true) \
    X(objectRelease, "Object release", 0.0f, 10000.0f, 1.0f, 180.0f, 1, true) \
    X(sampleRegion, "Sample region enabled", 0.0f, 1.0f, 1.0f, 0.0f, 1, true) \
    X(sampleRoot, "Sample root note", 0.0f, 127.0f, 1.0f, 43.0f, 1, true) \
    X(sampleFine, "Sample fine tuning", -100.0f, 100.0f, 0.1f, 0.0f, 1, true) \
    X(sampleStart, "Sample start", 0.0f, 99.9f, 0.1f, 0.0f, 1, true) \
    X(sampleEnd, "Sample end", 0.1f, 100.0f, 0.1f, 100.0f, 1, true) \
    X(sampleFadeIn, "Sample fade in", 0.0f, 1000.0f, 1.0f, 0.0f, 1, true) \
    X(sampleFadeOut, "Sample fade out", 0.0f, 1000.0f, 1.0f, 0.0f, 1, true) \
    X(sampleGain, "Sample gain", -24.0f, 12.0f, 0.1f, 0.0f, 1, true) \
    X(sampleTracking, "Sample key tracking", 0.0f, 1.0f, 1.0f, 1.0f, 1, true) \
    X(samplePlayback, "Sample complete action", 0.0f, 1.0f, 1.0f, 0.0f, 1, true) \
    X(sketchObject, "Sketch object route", 0.0f, 1.0f, 1.0f, 1.0f, 1, true) \
    X(sketchObjectDepth, "Sketch object depth", 0.0f, 100.0f, 1.0f, 100.0f, 1, true) \
    X(sketchPitch, "Sketch pitch route", 0.0f, 1.0f, 1.0f, 0.0f, 1, true) \
    X(sketchPitchDepth, "Sketch pitch depth", 0.0f, 12.0f, 0.1f, 2.0f, 1, true) \
    X(bodyOctave, "Wave octave", -2.0f, 2.0f, 1.0f, 0.0f, 1, true) \
    X(bodyFine, "Wave fine tuning", -100.0f, 100.0f, 0.1f, 0.0f, 1, true) \
    X(bodyLevel, "Wave level", 0.0f, 100.0f, 0.1f, 100.0f, 1, true) \
    X(bodySourceRevision, "Wave source revision", 0.0f, 1.0f, 1.0f, 0.0f, 2, true) \
    X(bodyExtendedBandwidth, "Wave extended bandwidth", 0.0f, 1.0f, 1.0f, 0.0f, 2, true) \
    X(bodyClassicSource, "Wave classic source", 0.0f, 1.0f, 1.0f, 0.0f, 3, true) \
    X(bodySourceFamily, "Wave source family", 0.0f, 2.0f, 1.0f, 0.0f, 4, true) \
    X(bodyPulseWidth, "Wave pulse width", 5.0f, 95.0f, 0.1f, 50.0f, 4, true) \
    X(bodyEdge, "Wave edge (new notes)", 0.0f, 100.0f, 1.0f, 0.0f, 5, true) \
    X(bodyPulseEdge, "Pulse edge (new notes)", 0.0f, 100.0f, 1.0f, 0.0f, 6, true) \
    X(bodyNoiseColor, "Wave noise color", 0.0f, 1.0f, 1.0f, 0.0f, 7, true) \
    X(utilityEnabled, "Utility enabled", 0.0f, 1.0f, 1.0f, 0.0f, 8, true) \
    X(utilityColor, "Utility noise color", 0.0f, 1.0f, 1.0f, 0.0f, 8, true) \
    X(utilityLevel, "Utility level", 0.0f, 100.0f, 0.1f, 25.0f, 8, true) \
    X(utilityAttack, "Utility attack", 0.0f, 2000.0f, 1.0f, 1.0f, 8, true) \
    X(utilityDecay, "Utility decay", 0.0f, 10000.0f, 1.0f, 100.0f, 8, true) \
    X(utilitySustain, "Utility sustain", 0.0f, 100.0f, 1.0f, 100.0f, 8, true) \
    X(utilityRelease, "Utility release", 0.0f, 10000.0f, 1.0f, 30.0f, 8, true) \
    X(utilityFilter, "Utility filter enabled", 0.0f, 1.0f, 1.0f, 0.0f, 8, true) \
    X(utilityCutoff, "Utility cutoff", 20.0f, 20000.0f, 1.0f, 12000.0f, 8, true) \
    X(utilityResonance, "Utility resonance", 0.5f, 4.0f, 0.01f, 0.71f, 8, true) \
    X(bodyBrownNoise, "Wave Brown noise", 0.0f, 1.0f, 1.0f, 0.0f, 9, true) \
    X(utilityBrownNoise, "Utility Brown noise", 0.0f, 1.0f, 1.0f, 0.0f, 9, true) \
    X(modLfo1On, "LFO 1 enabled", 0.0f, 1.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo1Shape, "LFO 1 shape", 0.0f, 4.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo1Mode, "LFO 1 mode", 0.0f, 2.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo1Tempo, "LFO 1 tempo sync", 0.0f, 1.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo1Hz, "LFO 1 rate", 0.02f, 20.0f, 0.01f, 2.0f, 10, true) \
    X(modLfo1Division, "LFO 1 division", 0.0f, 6.0f, 1.0f, 3.0f, 10, true) \
    X(modLfo1Phase, "LFO 1 phase", 0.0f, 360.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo1Unipolar, "LFO 1 unipolar", 0.0f, 1.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo2On, "LFO 2 enabled", 0.0f, 1.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo2Shape, "LFO 2 shape", 0.0f, 4.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo2Mode, "LFO 2 mode", 0.0f, 2.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo2Tempo, "LFO 2 tempo sync", 0.0f, 1.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo2Hz, "LFO 2 rate", 0.02f, 20.0f, 0.01f, 2.0f, 10, true) \
    X(modLfo2Division, "LFO 2 division", 0.0f, 6.0f, 1.0f, 3.0f, 10, true) \
    X(modLfo2Phase, "LFO 2 phase", 0.0f, 360.0f, 1.0f, 0.0f, 10, true) \
    X(modLfo2Unipolar, "LFO 2 unipolar", 0.0f, 1.0f, 1.0f, 0.0f, 10, true) \
    X(modEnvOn, "Mod envelope enabled", 0.0f, 1.0f, 1.0f, 0.0f, 10, true) \
    X(modEnvAttack, "Mod envelope attack", 0.0f, 2000.0f, 1.0f, 5.0f, 10, true) \
    X(modEnvDecay, "Mod envelope decay", 0.0f, 10000.0f, 1.0f, 300.0f, 10, true) \
    X(modEnvSustain, "Mod envelope sustain", 0.0f, 100.0f, 1.0f, 70.0f, 10, true) \
    X(modEnvRelease, "Mod envelope release", 0.0f, 10000.0f, 1.0f, 180.0f, 10, true) \
    X(modRoute1Source, "Mod route 1 source", 0.0f, 3.0f, 1.0f, 0.0f, 10, true) \
    X(modRoute1Target, "Mod route 1 target", 0.0f, 7.0f, 1.0f, 0.0f, 10, true) \
    X(modRoute1Depth, "Mod route 1 depth", -100.0f, 100.0f, 0.1f, 0.0f, 10, true) \
    X(modRoute2Source, "Mod route 2 source", 0.0f, 3.0f, 1.0f, 0.0f, 10, true) \
    X(modRoute2Target, "Mod route 2 target", 0.0f, 7.0f, 1.0f, 0.0f, 10, true) \
    X(modRoute2Depth, "Mod route 2 depth", -100.0f, 100.0f, 0.1f, 0.0f, 10, true) \
    X(modRoute3Source, "Mod route 3 source", 0.0f, 3.0f, 1.0f, 0.0f, 10, true) \
    X(modRoute3Target, "Mod route 3 target", 0.0f, 7.0f, 1.0f, 0.0f, 10, true) \
    X(modRoute3Depth, "Mod route 3 depth", -100.0f, 100.0f, 0.1f, 0.0f, 10, true) \
    X(modRoute4Source, "Mod route 4 source", 0.0f, 3.0f, 1.0f, 0.0f, 10, true) \
    X(modRoute4Target, "Mod route 4 target", 0.0f, 7.0f, 1.0f, 0.0f, 10, true) \
    X(modRoute4Depth, "Mod route 4 depth", -100.0f, 100.0f, 0.1f, 0.0f, 10, true) \
    X(bodyKeyTracking, "Wave filter key tracking", -100.0f, 100.0f, 1.0f, 0.0f, 11, true) \
    X(bodyVelocityCutoff, "Wave velocity to cutoff", 0.0f, 5.0f, 0.01f, 0.0f, 11, true) \
    X(pressureMode, "Pressure input", 0.0f, 1.0f, 1.0f, 0.0f, 12, true) \
    X(pressureCutoff, "Pressure to Wave cutoff", 0.0f, 5.0f, 0.01f, 0.0f, 12, true) \
    X(wheelVibrato, "Mod wheel vibrato depth", 0.0f, 100.0f, 0.1f, 0.0f, 12, true) \
    X(wheelRate, "Mod wheel vibrato rate", 0.1f, 12.0f, 0.01f, 5.0f, 12, true) \
    X(expressionDepth, "Expression amount", 0.0f, 100.0f, 1.0f, 0.0f, 12, true) \
    X(wheelPhase, "Wheel vibrato movement", 0.0f, 1.0f, 1.0f, 0.0f, 13, true) \
    X(noteMode, "Note mode", 0.0f, 2.0f, 1.0f, 0.0f, 14, true) \
    X(glideTime, "Glide time", 0.0f, 1000.0f, 1.0f, 0.0f, 14, true) \
    X(sketchBodyCutoff, "Sketch Wave tone depth", -5.0f, 5.0f, 0.01f, 0.0f, 15, true) \
    X(sketchUtilityCutoff, "Sketch Utility tone depth", -5.0f, 5.0f, 0.01f, 0.0f, 15, true) \
    X(gestureAssignment, "XY assignment", 0.0f, 2.0f, 1.0f, 0.0f, 16, true) \
    X(gestureInput, "Gesture input", 0.0f, 1.0f, 1.0f, 0.0f, 16, true) \
    X(gestureX, "XY position X", 0.0f, 100.0f, 0.1f, 50.0f, 16, true) \
    X(gestureY, "XY position Y", 0.0f, 100.0f, 0.1f, 50.0f, 16, true) \
    X(gestureDepth, "XY assignment depth", 0.0f, 100.0f, 1.0f, 100.0f, 16, true) \
    X(fxEnabled, "Enable shared FX", 0.0f, 1.0f, 1.0f, 0.0f, 17, true) \
    X(fxCharacter, "FX character", 0.0f, 100.0f, 1.0f, 0.0f, 17, true) \
    X(fxSpace, "FX space", 0.0f, 100.0f, 1.0f, 0.0f, 17, true) \
    X(fxLength, "FX space length", 0.0f, 100.0f, 1.0f, 30.0f, 17, true) \
    X(fxLevel, "FX output trim", -12.0f, 0.0f, 0.1f, 0.0f, 17, true) \
    X(sampleFlex, "Flex sample playback", 0.0f, 1.0f, 1.0f, 0.0f, 18, true) \
    X(objectLoop, "Object loop", 0.0f, 1.0f, 1.0f, 0.0f, 19, true) \
    X(gestureXTarget, "XY X destination", 0.0f, 11.0f, 1.0f, 0.0f, 19, true) \
    X(gestureYTarget, "XY Y destination", 0.0f, 11.0f, 1.0f, 0.0f, 19, true) \
    X(gestureXDepth, "XY X depth", -100.0f, 100.0f, 1.0f, 100.0f, 19, true) \
    X(gestureYDepth, "XY Y depth", -100.0f, 100.0f, 1.0f, 100.0f, 19, true) \
    X(objectLoopStart, "Object loop start", 0.0f, 99.9f, 0.1f, 0.0f, 20, true) \
    X(objectLoopEnd, "Object loop end", 0.1f, 100.0f, 0.1f, 100.0f, 20, true) \
    X(objectLoopSeam, "Object loop seam", 0.0f, 100.0f, 0.1f, 5.0f, 21, true) \
    X(objectLoopSoft, "Object soft seam", 0.0f, 1.0f, 1.0f, 0.0f, 21, true) \
    X(fxDelayOn, "Delay enabled", 0.0f, 1.0f, 1.0f, 0.0f, 22, true) \
    X(fxDelayTime, "Delay time", 1.0f, 2000.0f, 0.1f, 187.5f, 22, true) \
    X(fxDelayFeedback, "Delay feedback", 0.0f, 95.0f, 0.1f, 42.0f, 22, true) \
    X(fxDelayMix, "Delay mix", 0.0f, 100.0f, 0.1f, 30.0f, 22, true) \
    X(fxDelayPingPong, "Delay ping pong", 0.0f, 1.0f, 1.0f, 0.0f, 22, true) \
    X(fxSatOn, "Saturation enabled", 0.0f, 1.0f, 1.0f, 0.0f, 23, true) \
    X(fxSatDrive, "Saturation drive", 0.0f, 24.0f, 0.1f, 9.0f, 23, true) \
    X(fxSatTrim, "Saturation trim", -18.0f, 0.0f, 0.1f, -6.0f, 23, true) \
    X(fxSatMix, "Saturation mix", 0.0f, 100.0f, 0.1f, 50.0f, 23, true) \
    X(fxFlangeOn, "Flanger enabled", 0.0f, 1.0f, 1.0f, 0.0f, 23, true) \
    X(fxFlangeRate, "Flanger rate", 0.05f, 5.0f, 0.01f, 0.25f, 23, true) \
    X(fxFlangeDepth, "Flanger depth", 0.0f, 100.0f, 0.1f, 70.0f, 23, true) \
    X(fxFlangeFeedback, "Flanger feedback", -80.0f, 80.0f, 0.1f, 45.0f, 23, true) \
    X(fxFlangeMix, "Flanger mix", 0.0f, 100.0f, 0.1f, 50.0f, 23, true) \
    X(fxPhaseOn, "Phaser enabled", 0.0f, 1.0f, 1.0f, 0.0f, 23, true) \
    X(fxPhaseRate, "Phaser rate", 0.05f, 5.0f, 0.01f, 0.3f, 23, true) \
    X(fxPhaseDepth, "Phaser depth", 0.0f, 100.0f, 0.1f, 70.0f, 23, true) \
    X(fxPhaseFeedback, "Phaser feedback", -80.0f, 80.0f, 0.1f, 25.0f, 23, true) \
    X(fxPhaseMix, "Phaser mix", 0.0f, 100.0f, 0.1f, 50.0f, 23, true) \
    X(fxCrushOn, "Bitcrush enabled", 0.0f, 1.0f, 1.0f, 0.0f, 23, true) \
    X(fxCrushBits, "Bitcrush depth", 2.0f, 16.0f, 0.1f, 8.0f, 23, true) \
    X(fxCrushHold, "Bitcrush hold", 1.0f, 32.0f, 1.0f, 4.0f, 23, true) \
    X(fxCrushMix, "Bitcrush mix", 0.0f, 100.0f, 0.1f, 50.0f, 23, true) \
    X(fxWheelDepth, "Creative FX wheel depth", 0.0f, 100.0f, 0.1f, 0.0f, 23, true) \
    X(fxOrder, "FX module order", 0.0f, 719.0f, 1.0f, 0.0f, 24, true) \
    X(fxOversampleRealtime, "FX playback oversampling", 0.0f, 3.0f, 1.0f, 0.0f, 25, true) \
    X(fxOversampleOffline, "FX render oversampling", 0.0f, 4.0f, 1.0f, 0.0f, 25, true) \
    X(fxDelayPresent, "Delay module present", 0.0f, 1.0f, 1.0f, 1.0f, 26, false) \
    X(fxDelayGeneration, "Delay lifecycle revision", 0.0f, 16777215.0f, 1.0f, 0.0f, 26, false) \
    X(fxDelay2Present, "Delay 2 module present", 0.0f, 1.0f, 1.0f, 0.0f, 26, false) \
    X(fxDelay2Generation, "Delay 2 lifecycle revision", 0.0f, 16777215.0f, 1.0f, 0.0f, 26, false) \
    X(fxDelay2Position, "Delay 2 position", 0.0f, 6.0f, 1.0f, 6.0f, 26, true) \
    X(fxDelay2On, "Delay 2 enabled", 0.0f, 1.0f, 1.0f, 0.0f, 26, true) \
    X(fxDelay2Time, "Delay 2 time", 1.0f, 2000.0f, 0.1f, 187.5f, 26, true) \
    X(fxDelay2Feedback, "Delay 2 feedback", 0.0f, 95.0f, 0.1f, 42.0f, 26, true) \
    X(fxDelay2Mix, "Delay 2 mix", 0.0f, 100.0f, 0.1f, 30.0f, 26, true) \
    X(fxDelay2PingPong, "Delay 2 ping pong", 0.0f, 1.0f, 1.0f, 0.0f, 26, true) \
    X(fxCrushPresent, "Bitcrush module present", 0.0f, 1.0f, 1.0f, 1.0f, 27, false) \
    X(fxCrushGeneration, "Bitcrush lifecycle revision", 0.0f, 16777215.0f, 1.0f, 0.0f, 27, false) \
    X(fxCrush2Present, "Bitcrush 2 module present", 0.0f, 1.0f, 1.0f, 0.0f, 27, false) \
    X(fxCrush2Generation, "Bitcrush 2 lifecycle revision", 0.0f, 16777215.0f, 1.0f, 0.0f, 27, false) \
    X(fxCrush2Position, "Bitcrush 2 position", 0.0f, 7.0f, 1.0f, 7.0f, 27, true) \
    X(fxCrush2On, "Bitcrush 2 enabled", 0.0f, 1.0f, 1.0f, 0.0f, 27, true) \
    X(fxCrush2Bits, "Bitcrush 2 depth", 2.0f, 16.0f, 0.1f, 8.0f, 27, true) \
    X(fxCrush2Hold, "Bitcrush 2 hold", 1.0f, 32.0f, 1.0f, 4.0f, 27, true) \
    X(fxCrush2Mix, "Bitcrush 2 mix", 0.0f, 100.0f, 0.1f, 50.0f, 27, true) \
    X(fxFlangePresent, "Flanger module present", 0.0f, 1.0f, 1.0f, 1.0f, 28, false) \
    X(fxFlangeGeneration, "Flanger lifecycle revision", 0.0f, 16777215.0f, 1.0f, 0.0f, 28, false) \
    X(fxFlange2Present, "Flanger 2 module present", 0.0f, 1.0f, 1.0f, 0.0f, 28, false) \
    X(fxFlange2Generation, "Flanger 2 lifecycle revision", 0.0f, 16777215.0f, 1.0f, 0.0f, 28, false) \
    X(fxFlange2Position, "Flanger 2 position", 0.0f, 8.0f, 1.0f, 8.0f, 28, true) \
    X(fxFlange2On, "Flanger 2 enabled", 0.0f, 1.0f, 1.0f, 0.0f, 28, true) \
    X(fxFlange2Rate, "Flanger 2 rate", 0.05f, 5.0f, 0.01f, 0.25f, 28, true) \
    X(fxFlange2Depth, "Flanger 2 depth", 0.0f, 100.0f, 0.1f, 70.0f, 28, true) \
    X(fxFlange2Feedback, "Flanger 2 feedback", -80.0f, 80.0f, 0.1f, 45.0f, 28, true) \
    X(fxFlange2Mix, "Flanger 2 mix", 0.0f, 100.0f, 0.1f, 50.0f, 28, true) \
    X(fxPhasePresent, "Phaser module present", 0.0f, 1.0f, 1.0f, 1.0f, 28, false) \
    X(fxPhaseGeneration, "Phaser lifecycle revision", 0.0f, 16777215.0f, 1.0f, 0.0f, 28, false) \
    X(fxPhase2Present, "Phaser 2 module present", 0.0f, 1.0f, 1.0f, 0.0f, 28, false) \
    X(fxPhase2Generation, "Phaser 2 lifecycle revision", 0.0f, 16777215.0f, 1.0f, 0.0f, 28, false) \
    X(fxPhase2Position, "Phaser 2 position", 0.0f, 9.0f, 1.0f, 9.0f, 28, true) \
    X(fxPhase2On, "Phaser 2 enabled", 0.0f, 1.0f, 1.0f, 0.0f, 28, true) \
    X(fxPhase2Rate, "Phaser 2 rate", 0.05f, 5.0f, 0.01f, 0.3f, 28, true) \
    X(fxPhase2Depth, "Phaser 2 depth", 0.0f, 100.0f, 0.1f, 70.0f, 28, true) \
    X(fxPhase2Feedback, "Phaser 2 feedback", -80.0f, 80.0f, 0.1f, 25.0f, 28, true) \
    X(fxPhase2Mix, "Phaser 2 mix", 0.0f, 100.0f, 0.1f, 50.0f, 28, true) \
    X(fxSatPresent, "Saturation module present", 0.0f, 1.0f, 1.0f, 1.0f, 29, false) \
    X(fxSatGeneration, "Saturation lifecycle revision", 0.0f, 16777215.0f, 1.0f, 0.0f, 29, false) \
    X(fxSat2Present, "Saturation 2 module present", 0.0f, 1.0f, 1.0f, 0.0f, 29, false) \
    X(fxSat2Generation, "Saturation 2 lifecycle revision", 0.0f, 16777215.0f, 1.0f, 0.0f, 29, false) \
    X(fxSat2Position, "Saturation 2 position", 0.0f, 10.0f, 1.0f, 10.0f, 29, true) \
    X(fxSat2On, "Saturation 2 enabled", 0.0f, 1.0f, 1.0f, 0.0f, 29, true) \
    X(fxSat2Drive, "Saturation 2 drive", 0.0f, 24.0f, 0.1f, 9.0f, 29, true) \
    X(fxSat2Trim, "Saturation 2 trim", -18.0f, 0.0f, 0.1f, -6.0f, 29, true) \
    X(fxSat2Mix, "Saturation 2 mix", 0.0f, 100.0f, 0.1f, 50.0f, 29, true) \
    X(fxCompOn, "Compressor enabled", 0.0f, 1.0f, 1.0f, 0.0f, 30, true) \
    X(fxCompThreshold, "Compressor threshold", -60.0f, 0.0f, 0.1f, -18.0f, 30, true) \
    X(fxCompRatio, "Compressor ratio", 1.0f, 20.0f, 0.1f, 3.0f, 30, true) \
    X(fxCompAttack, "Compressor attack", 0.1f, 100.0f, 0.1f, 15.0f, 30, true) \
    X(fxCompRelease, "Compressor release", 10.0f, 1000.0f, 0.1f, 120.0f, 30, true) \
    X(fxCompKnee, "Compressor knee", 0.0f, 24.0f, 0.1f, 6.0f, 30, true) \
    X(fxCompMakeup, "Compressor makeup", -12.0f, 24.0f, 0.1f, 0.0f, 30, true) \
    X(fxCompMix, "Compressor mix", 0.0f, 100.0f, 0.1f, 100.0f, 30, true) \
    X(fxCompPosition, "Compressor position", 0.0f, 11.0f, 1.0f, 11.0f, 30, true) \
    X(fxLimitOn, "Output sample-peak limiter enabled", 0.0f, 1.0f, 1.0f, 0.0f, 30, true) \
    X(fxLimitDrive, "Output limiter drive", 0.0f, 24.0f, 0.1f, 0.0f, 30, true) \
    X(fxLimitCeiling, "Output sample-peak ceiling", -24.0f, 0.0f, 0.1f, -1.0f, 30, true) \
    X(fxLimitRelease, "Output limiter release", 10.0f, 1000.0f, 0.1f, 100.0f, 30, true) \
    X(fxSatModel, "Saturation model", 0.0f, 2.0f, 1.0f, 0.0f, 31, true) \
    X(fxSat2Model, "Saturation 2 model", 0.0f, 2.0f, 1.0f, 0.0f, 31, true) \
    X(fxFlangeShape, "Flanger shape", 0.0f, 1.0f, 1.0f, 0.0f, 32, true) \
    X(fxFlange2Shape, "Flanger 2 shape", 0.0f, 1.0f, 1.0f, 0.0f, 32, true) \
    X(fxPhaseStages, "Phaser stages", 0.0f, 1.0f, 1.0f, 0.0f, 32, true) \
    X(fxPhase2Stages, "Phaser 2 stages", 0.0f, 1.0f, 1.0f, 0.0f, 32, true)

// clang-format on

namespace pomwick
{
namespace sound
{
// Keeps the identifier and drops the other seven columns. The comma is part of the macro because
// the lists put no separator between rows; the one left after the last row is legal in an
// enumeration. A new column has to be added to this macro, to the row macro and to every row of
// both lists together, since the argument counts must match.
#define POMWICK_PARAMETER_ENUMERATOR(id, name, minimum, maximum, step, defaultValue, version, automatable) id,
// `#id` turns the identifier into the ID string, so renaming an enumerator also renames the
// parameter's ID, and whatever looks it up by string must follow. The columns go to `Parameter` by
// position, which means its fields have to stay in this order: swapping two neighbouring floats,
// such as step and default, would still compile. The type is fully qualified because the macro is
// also expanded in namespace `control`, where a plain `Parameter` would not be found.
#define POMWICK_PARAMETER_ROW(id, name, minimum, maximum, step, defaultValue, version, automatable)          \
    ::pomwick::sound::Parameter{#id, name, minimum, maximum, step, defaultValue, version, automatable},

// Row index into `parameters`; code names a sound parameter by this, never by its ID string.
enum class Id : std::uint64_t
{
    // No row gives an explicit value, so the numbering starts at 0 and rises by 1: `bodyWave` is
    // 0, `bodyFilter` 1, `bodyCutoff` 2, and the last one, `fxPhase2Stages`, is 209. That unbroken
    // run is what lets the number serve directly as an array index; assigning a value to one
    // enumerator would break the link to the table.
    POMWICK_SOUND_PARAMETERS(POMWICK_PARAMETER_ENUMERATOR)
};

// Written by hand, so it has to change together with the list. A count that is too small stops the
// build, because the array gets too many initialisers. One that is too large still compiles and
// leaves trailing rows with a null `id`, a null `name` and zero ranges.
// `ParamSnapshot::valueCount` is built from it as well: 10 + 210 + 1 = 221.
inline constexpr std::size_t count = 210;
// The outer braces belong to `std::array` and the inner ones to the array inside it. Each row has
// a range of its own, and nothing here relates one row to another: `sampleStart` at 80 and
// `sampleEnd` at 20 are both within their limits, so an order between the two is not something the
// table can promise. The strings are literals, so the pointers stay valid for the whole run.
inline constexpr std::array<Parameter, count> parameters{{POMWICK_SOUND_PARAMETERS(POMWICK_PARAMETER_ROW)}};

// A scoped enumeration does not convert to an integer by itself, so this is the one place where a
// sound Id becomes a subscript. There is no range check: an Id made by casting a number of 210 or
// more passes through unchanged.
constexpr std::size_t index(Id id) noexcept
{
    return static_cast<std::size_t>(id);
}

// Returns a reference into the constant table, so nothing is copied and the result can be kept as
// long as needed. For `bodyCutoff` the index is 2, which gives the row with range 20..20000, step
// 1 and default 12000.
constexpr const Parameter& row(Id id) noexcept
{
    // The subscript is unchecked at run time, so it relies on the Id being one of the enumerators.
    // Evaluated at compile time, an index past the end fails the build instead.
    return parameters[index(id)];
}

// The default of every sound row, in table order: a complete default sound.
inline constexpr std::array<float, count> defaults = []
{
    // The lambda is called on the spot, so `defaults` is the finished array and not a function.
    // The empty braces set the elements to zero before the loop overwrites them.
    std::array<float, count> values{};
    // Uses the same subscript on both sides, which keeps a default in the slot of its row: element
    // 2 receives 12000, the default of `bodyCutoff`. Because the values are read from the table,
    // changing a default in the list changes this array too.
    for (std::size_t i = 0; i < count; ++i)
        values[i] = parameters[i].defaultValue;
    // `ParamSnapshot::defaults` assigns this array whole to its `sound` member, so the element
    // type and count have to stay those of `Values`.
    return values;
}();

using Values = std::array<float, count>;
} // namespace sound

namespace control
{
// The performance controls, control numbers 0..9.
enum class Id : std::uint64_t
{
    // Numbering starts again at 0 here, so `pace` shares its number with `bodyWave` in the sound
    // list. The two enumerations are distinct types, and passing an Id of one group to the other
    // group's `row` does not compile; once turned into plain numbers they can no longer be told
    // apart.
    POMWICK_CONTROL_PARAMETERS(POMWICK_PARAMETER_ENUMERATOR)
};

// Must match the control list in the same way as the sound count. It is also the offset of the
// sound rows in the raw values that `ParamSnapshot::copyFrom` reads: the controls fill positions
// 0..9, sound row i sits at 10 + i, so `bodyCutoff` is at 12, and the master trim comes last at
// 220. Changing this count shifts both of the later groups.
inline constexpr std::size_t count = 10;
// Uses the row type of the sound tables, so code written for a `sound::Parameter` can take a row
// of either group. `pace` is the one row in the tables with step 0, so code that divides by the
// step has to allow for that.
inline constexpr std::array<sound::Parameter, count> parameters{
    {POMWICK_CONTROL_PARAMETERS(POMWICK_PARAMETER_ROW)}};

// Gives the control number itself, 0 for `pace` up to 9 for `sketchAmount`, with no offset added.
constexpr std::size_t index(Id id) noexcept
{
    return static_cast<std::size_t>(id);
}

// Gives a reference that stays valid, like its counterpart for sounds, but looks in the array of
// this namespace: `row(Id::tail)` reads element 2, whose range is 20..1200 with a default of 180.
constexpr const sound::Parameter& row(Id id) noexcept
{
    return parameters[index(id)];
}

// Holds the starting values of the controls in control-number order, beginning 4, 90, 180, 0.8.
// `ParamSnapshot::defaults` copies it next to the sound defaults, so a snapshot made that way does
// not need a parameter tree.
inline constexpr std::array<float, count> defaults = []
{
    std::array<float, count> values{};
    // `count` and `parameters` resolve to this namespace's own versions, so the loop makes 10
    // passes and not 210.
    for (std::size_t i = 0; i < count; ++i)
        values[i] = parameters[i].defaultValue;
    return values;
}();

using Values = std::array<float, count>;
} // namespace control

#undef POMWICK_PARAMETER_ENUMERATOR
#undef POMWICK_PARAMETER_ROW

namespace session
{
// The master trim belongs to the session, not to a sound: it has no control number.
inline constexpr std::array<sound::Parameter, 1> parameters{{
    sound::Parameter{"masterTrim", "Master", -12.0f, 12.0f, 0.1f, 0.0f, 33, true},
}};

// An alias for the single element and not a second copy, so the range and default exist in one
// place. `ParamSnapshot` uses it in two ways: `copyFrom` passes it to `sound::legalValue` with the
// raw trim, and `defaults` reads its default of 0 dB. Binding a constexpr reference needs an
// object with static storage, which the namespace-scope array provides.
inline constexpr const sound::Parameter& masterTrim = parameters[0];
} // namespace session
} // namespace pomwick
