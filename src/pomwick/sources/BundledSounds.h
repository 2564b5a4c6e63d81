#pragma once

#include "pomwick/sources/FactorySource.h"
#include "pomwick/sources/Source.h"

#include <array>
#include <memory>
#include <string>

#include <juce_core/juce_core.h>

namespace pomwick
{
// Looks an embedded resource up by identifier: its bytes and size, or null and size 0.
using ResourceLookup = const char* (*)(const char* identifier, int& size);

// The sound catalogue compiled into the program.
const char* soundCatalogue(const char* identifier, int& size);

// One drawer object as the catalogue gives it: the source and the note it sounds at.
struct DrawerSound
{
    std::shared_ptr<const Source> source;
    int rootNote = 48;
};

// Decodes a WAV image into a shared source named `name`; null when it is not a readable WAV,
// has fewer than 2 frames, is not exactly 48 kHz or cannot be read completely. Two channels
// give a stereo source, any other count a mono one from the first channel.
std::shared_ptr<const Source> decodedSound(const char* data, int size, const std::string& name);

// Decodes one catalogue WAV; null when the resource is missing or empty, or as `decodedSound`.
std::shared_ptr<const Source> bundledSound(const juce::String& identifier, const std::string& name,
                                           ResourceLookup lookup = soundCatalogue);

// The root note the manifest gives drawer object `index`: its "originalNote" when that is an
// integer in 0..127, else 48.
int originalNote(const juce::var& manifest, int index);

// The nine drawer objects: each catalogue recording with its manifest root note, or the
// synthesised object with root note 48 when the recording is unusable.
std::array<DrawerSound, 9> drawerSounds(ResourceLookup lookup = soundCatalogue);

// The six cue sounds in cue order; a missing or unusable one stays null.
std::array<std::shared_ptr<const Source>, 6> cueSounds(ResourceLookup lookup = soundCatalogue);
} // namespace pomwick
