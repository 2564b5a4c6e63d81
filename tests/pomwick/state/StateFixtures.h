/*
 * Builds the sounds that the state tests write and compares what they read back. recording makes a
 * source from sine waves, soundWith puts a source into an otherwise default snapshot, and
 * expectSameSound sets a decoded snapshot against the one it came from. Sources are shared and
 * const, so several snapshots can hold the same one.
 */
#pragma once

#include "pomwick/model/ControlNumbers.h"
#include "pomwick/sources/FactorySource.h"
#include "pomwick/state/Prepared.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace pomwick::test
{
// A recording as an import leaves it: 48 kHz, object index -1, every sample within -1..1.
inline std::shared_ptr<const Source> recording(std::size_t frames, bool stereo, float pitch = 0.01f,
                                               std::string name = "Kettle")
{
    // pitch is the phase step per sample in radians, so two values give different samples, while
    // equal arguments give equal samples in separate objects. The peaks of 0.9 and 0.5 stay inside
    // the range encode accepts. An empty right channel means mono.
    Source s;
    s.name = std::move(name);
    s.left.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s.left[i] = 0.9f * std::sin(pitch * static_cast<float>(i));
    if (stereo)
    {
        s.right.resize(frames);
        for (std::size_t i = 0; i < frames; ++i)
            s.right[i] = 0.5f * std::cos(pitch * 1.5f * static_cast<float>(i));
    }
    return std::make_shared<const Source>(std::move(s));
}

inline SoundSnapshot soundWith(std::shared_ptr<const Source> source)
{
    SoundSnapshot s;
    s.patch.source = std::move(source);
    return s;
}

// Stricter than ==, which takes 0 and -0 as equal, and it lets a NaN match itself.
inline bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Decoded equals encoded: every value and sample bit for bit, every field of the patch.
inline void expectSameSound(const SoundSnapshot& decoded, const SoundSnapshot& original)
{
    for (std::size_t n = 0; n < control::count; ++n)
        EXPECT_TRUE(sameBits(decoded.controls[n], original.controls[n])) << "control " << n;
    for (std::size_t n = 0; n < sound::count; ++n)
        EXPECT_TRUE(sameBits(decoded.sound[n], original.sound[n])) << sound::parameters[n].id;
    const auto& a = decoded.patch;
    const auto& b = original.patch;
    EXPECT_EQ(a.rootNote, b.rootNote);
    EXPECT_EQ(a.fixedPitch, b.fixedPitch);
    EXPECT_EQ(a.sketchBendsNotes, b.sketchBendsNotes);
    EXPECT_EQ(a.waveLayer, b.waveLayer);
    EXPECT_EQ(a.drawerIndex, b.drawerIndex);
    EXPECT_EQ(a.bodyKind, b.bodyKind);
    EXPECT_EQ(a.sketch.count, b.sketch.count);
    EXPECT_EQ(a.sketch.reverse, b.sketch.reverse);
    EXPECT_EQ(a.sketch.doubleSpeed, b.sketch.doubleSpeed);
    EXPECT_EQ(a.sketch.jitter, b.sketch.jitter);
    EXPECT_EQ(a.sketch.seed, b.sketch.seed);
    for (std::size_t i = 0; i < b.sketch.count; ++i)
    {
        EXPECT_TRUE(sameBits(a.sketch.points[i].x, b.sketch.points[i].x)) << "point " << i;
        EXPECT_TRUE(sameBits(a.sketch.points[i].y, b.sketch.points[i].y)) << "point " << i;
        EXPECT_EQ(a.sketch.points[i].strokeStart, b.sketch.points[i].strokeStart) << "point " << i;
    }
    // Checked against -1 whatever the original holds.
    EXPECT_EQ(decoded.savedSoundIndex, -1);
    // Stops here on a null source, as the lines below read through it; only this function returns,
    // and the calling test goes on.
    ASSERT_NE(a.source, nullptr);
    EXPECT_EQ(a.source->objectIndex, b.source->objectIndex);
    EXPECT_EQ(a.source->sampleRate, 48000.0);
    EXPECT_EQ(a.source->left.size(), b.source->left.size());
    EXPECT_EQ(a.source->right.size(), b.source->right.size());
    // The vectors are compared whole inside EXPECT_TRUE, so a failure does not print the samples.
    EXPECT_TRUE(a.source->left == b.source->left);
    EXPECT_TRUE(a.source->right == b.source->right);
    EXPECT_GT(a.source->mipLevels(), 0u);
}
} // namespace pomwick::test
