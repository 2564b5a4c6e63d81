#pragma once

#include "pomwick/model/SoundSnapshot.h"
#include "pomwick/sources/Source.h"

#include <cstddef>
#include <cstdint>

// What the state blob can hold: which version stores which sound rows, and the checks that every
// stored sound passes. The reader refuses exactly what these refuse, and the writer and the
// publication use the same checks, so nothing can be published or saved that would not read back.
namespace pomwick::state
{
inline constexpr std::int32_t firstVersion = 1;
inline constexpr std::int32_t lastSoundVersion = 41;
inline constexpr std::int32_t pairVersion = 42;
inline constexpr std::int32_t sessionVersion = 43;
// The version the writer starts from: the first that stores sound values.
inline constexpr std::int32_t firstValueVersion = 8;

inline constexpr std::size_t maximumBlobSize = 16 * 1024 * 1024;
inline constexpr std::size_t longestSource = 1440000; // 30 seconds at 48 kHz
inline constexpr std::size_t longestName = 320;       // bytes a reader accepts
inline constexpr int writtenNameCharacters = 80;

// The number of sound rows (in table order) that version `version` stores; 0 below version 8.
std::size_t storedValueCount(std::int32_t version) noexcept;

// The lowest version from 8 up that stores every sound value that differs from its default.
std::int32_t versionFor(const sound::Values& values) noexcept;

// A source the blob refers to by its drawer object instead of storing its samples.
inline bool referencedByObject(const Source& source) noexcept
{
    return source.objectIndex >= 0 && source.objectIndex <= 8;
}

// The ten controls finite and within their rows.
bool storableControls(const control::Values& controls) noexcept;
// The 210 sound values finite, within their rows, and whole where a row only takes whole numbers.
bool storableSoundValues(const sound::Values& values) noexcept;
// A stored recording: 2..1,440,000 frames, the right channel empty or as long as the left, every
// sample finite with magnitude at most 1.
bool storableSamples(const Source& source) noexcept;
// The patch's own fields: root note 0..127, drawer index -1..8, body kind 0 or 1 and a valid sketch.
bool storablePatchFields(const Patch& patch) noexcept;
// The fields, a source, and (unless the source is referenced by object) storable samples.
bool storablePatch(const Patch& patch) noexcept;
bool storable(const SoundSnapshot& sound) noexcept;
} // namespace pomwick::state
