/*
 * Builds sound records as raw bytes for decoder tests. RecordSpec starts from defaults that make a
 * version 8 record, and build passes its fields in storage order to a BlobBuilder, whose calls
 * chain and append at the end. Nothing checks ranges or whether fields agree, so a test can break
 * one field and leave the rest intact.
 */
#pragma once

#include "pomwick/model/ParameterTables.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace pomwick::test
{
// Writes blobs by hand, field by field, so that tests can build old versions and broken records
// that the codec's own writer never produces.
struct BlobBuilder
{
    std::vector<std::uint8_t> bytes;

    BlobBuilder& i32(std::int32_t v)
    {
        // The offset is taken before resize and the pointer after it, since growing may move the
        // buffer. The bytes keep the machine's own order.
        const auto at = bytes.size();
        bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, &v, 4);
        return *this;
    }
    BlobBuilder& f32(float v)
    {
        const auto at = bytes.size();
        bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, &v, 4);
        return *this;
    }
    BlobBuilder& u8(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Adds the characters alone, without a length or an ending zero; callers write a length first
    // where the format has one.
    BlobBuilder& text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    BlobBuilder& append(const std::vector<std::uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    BlobBuilder& magic() { return text("1KTP"); }
};

// One single-sound record in any version, every field open to change. `build` lays out exactly
// the fields that `version` stores.
struct RecordSpec
{
    struct Point
    {
        float x = 0.25f, y = 0.75f;
        std::uint8_t strokeStart = 1;
    };
    struct Inline
    {
        std::string name = "Tin Can";
        std::int32_t frames = 4;
        std::int32_t channels = 1;
        std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f};
    };

    std::int32_t version = 8;
    std::vector<float> controls = std::vector<float>(control::defaults.begin(), control::defaults.end());
    std::int32_t rootNote = 60;
    std::uint8_t fixedPitch = 1;
    std::optional<std::int32_t> count; // the number of points unless given
    std::uint8_t reverse = 1, doubleSpeed = 0, jitter = 1;
    std::int32_t seed = -5;
    std::int32_t drawerIndex = 3;
    std::uint8_t waveLayer = 1, sketchBendsNotes = 0, bodyKind = 1;
    std::vector<Point> points{{0.1f, 0.2f, 1}, {0.3f, 0.4f, 0}};
    std::int32_t reference = 2;
    std::optional<std::int32_t> tableIndex; // follows a -2 reference
    std::optional<Inline> source;           // follows a -1 reference
    // Version 8 stores 28 values; a test for a later version must replace this list, as build
    // writes whatever it holds.
    std::vector<float> values = std::vector<float>(sound::defaults.begin(), sound::defaults.begin() + 28);

    // Version 5 adds the ninth control and version 6 the tenth.
    std::size_t controlCount() const { return version <= 4 ? 8 : version == 5 ? 9 : 10; }

    std::vector<std::uint8_t> build() const
    {
        BlobBuilder b;
        b.magic().i32(version);
        for (std::size_t i = 0; i < controlCount() && i < controls.size(); ++i)
            b.f32(controls[i]);
        // A given count is written as it stands, and all the points still follow. Count 3 with two
        // points makes a reader take 9 bytes that belong to later fields.
        b.i32(rootNote).u8(fixedPitch).i32(count.value_or(static_cast<std::int32_t>(points.size())));
        b.u8(reverse).u8(doubleSpeed).u8(jitter).i32(seed);
        if (version >= 2)
            b.i32(drawerIndex);
        if (version >= 4)
            b.u8(waveLayer);
        if (version >= 5)
            b.u8(sketchBendsNotes);
        if (version >= 7)
            b.u8(bodyKind);
        for (const auto& p : points)
        {
            b.f32(p.x).f32(p.y);
            if (version >= 3)
                b.u8(p.strokeStart);
        }
        b.i32(reference);
        // The index and the source are written whenever they are set, whatever the reference says,
        // so a test must set both together.
        if (tableIndex)
            b.i32(*tableIndex);
        if (source)
        {
            b.i32(static_cast<std::int32_t>(source->name.size())).text(source->name);
            b.i32(source->frames).i32(source->channels);
            for (float s : source->samples)
                b.f32(s);
        }
        if (version >= 8)
            for (float v : values)
                b.f32(v);
        return b.bytes;
    }
};
} // namespace pomwick::test
