/*
 * Checks that records of older versions still decode, and that fields they do not store get fixed
 * fallback values. oldRecord fills a record with known values, build writes only what the version
 * has, and read decodes the bytes. For the fields added after version 1, the known values differ
 * from the fallbacks, which shows where a result came from.
 */
#include "BlobBuilder.h"

#include "pomwick/sources/FactorySource.h"
#include "pomwick/state/StateBlob.h"
#include "pomwick/state/StoredSound.h"

#include <gtest/gtest.h>

namespace pomwick
{
namespace
{
using control::Id;

// No source table is passed, so a record read here must not point into one. A failed decode does
// not stop the test: the caller goes on with what is in decoded.
state::Prepared read(const test::RecordSpec& spec)
{
    const auto bytes = spec.build();
    state::Prepared decoded;
    const auto result = state::prepare(bytes.data(), bytes.size(), decoded, nullptr);
    EXPECT_TRUE(result.succeeded()) << "version " << spec.version;
    return decoded;
}

test::RecordSpec oldRecord(std::int32_t version)
{
    test::RecordSpec spec;
    spec.version = version;
    // Ten controls, though versions up to 4 write eight and version 5 nine: the 0.9 and 0.1 at the
    // end reach the blob only in versions that store them.
    spec.controls = {8.0f, 100.0f, 300.0f, 0.5f, 90.0f, 0.0f, 7.0f, 2.0f, 0.9f, 0.1f};
    spec.rootNote = 62;
    // Versions before 8 store no values; for later ones the caller must fill the list.
    spec.values.clear();
    return spec;
}

TEST(OldVersions, VersionOneFillsEverythingItDoesNotCarry)
{
    const auto s = read(oldRecord(1));
    EXPECT_EQ(s.controls[control::index(Id::pace)], 8.0f);
    EXPECT_EQ(s.controls[control::index(Id::scale)], 2.0f);
    EXPECT_EQ(s.controls[control::index(Id::balance)], 0.5f) << "not the table default";
    EXPECT_EQ(s.controls[control::index(Id::sketchAmount)], 1.0f) << "not the table default";
    EXPECT_EQ(s.patch.rootNote, 62);
    EXPECT_TRUE(s.patch.fixedPitch);
    EXPECT_EQ(s.patch.drawerIndex, -1);
    EXPECT_FALSE(s.patch.waveLayer);
    EXPECT_TRUE(s.patch.sketchBendsNotes);
    EXPECT_EQ(s.patch.bodyKind, BodyKind::hybrid);
    ASSERT_EQ(s.patch.sketch.count, 2);
    EXPECT_EQ(s.patch.sketch.points[1].x, 0.3f);
    EXPECT_FALSE(s.patch.sketch.points[0].strokeStart) << "version 1 stores no stroke starts";
    EXPECT_EQ(s.patch.sketch.points[2], Sketch::Point{}) << "points beyond the count keep the default";
    // The cast wraps -5 to 4294967291, the same 32 bits read as unsigned.
    EXPECT_EQ(s.patch.sketch.seed, static_cast<std::uint32_t>(-5));
    EXPECT_TRUE(s.patch.sketch.reverse);
    EXPECT_EQ(s.patch.source, factorySource(2));
    for (std::size_t i = 0; i < sound::count; ++i)
    {
        if (i != sound::index(sound::Id::sampleRoot))
        {
            EXPECT_EQ(s.sound[i], sound::defaults[i]) << sound::parameters[i].id;
        }
    }
    EXPECT_EQ(s.sound[sound::index(sound::Id::sampleRoot)], 62.0f) << "the root note stands in";
}

TEST(OldVersions, EachVersionAddsItsFields)
{
    const auto v3 = read(oldRecord(3));
    EXPECT_EQ(v3.patch.drawerIndex, 3);
    EXPECT_TRUE(v3.patch.sketch.points[0].strokeStart);
    EXPECT_FALSE(v3.patch.waveLayer);
    EXPECT_TRUE(v3.patch.sketchBendsNotes);
    EXPECT_EQ(v3.patch.bodyKind, BodyKind::hybrid);
    EXPECT_EQ(v3.controls[control::index(Id::balance)], 0.5f);
    EXPECT_EQ(v3.controls[control::index(Id::sketchAmount)], 1.0f);
    EXPECT_EQ(v3.sound[sound::index(sound::Id::sampleRoot)], 62.0f);

    const auto v5 = read(oldRecord(5));
    EXPECT_EQ(v5.controls[control::index(Id::balance)], 0.9f);
    EXPECT_EQ(v5.controls[control::index(Id::sketchAmount)], 1.0f);
    EXPECT_TRUE(v5.patch.waveLayer);
    EXPECT_FALSE(v5.patch.sketchBendsNotes);
    EXPECT_EQ(v5.patch.bodyKind, BodyKind::hybrid);

    const auto v7 = read(oldRecord(7));
    EXPECT_EQ(v7.controls[control::index(Id::sketchAmount)], 0.1f);
    EXPECT_EQ(v7.patch.bodyKind, BodyKind::harmonic);
    // Comparing the whole array shows that version 7 still takes its values from the defaults, but
    // for the sample root, which follows the root note 62.
    EXPECT_EQ(v7.sound,
              []
              {
                  auto d = sound::defaults;
                  d[sound::index(sound::Id::sampleRoot)] = 62.0f;
                  return d;
              }());
}

TEST(OldVersions, ValueVersionsReadTheirRowsAndDefaultTheRest)
{
    for (const std::int32_t version : {8, 9, 19, 41})
    {
        SCOPED_TRACE(version);
        auto spec = oldRecord(version);
        const auto n = state::storedValueCount(version);
        spec.values.assign(sound::defaults.begin(), sound::defaults.begin() + static_cast<std::ptrdiff_t>(n));
        spec.values[sound::index(sound::Id::bodyCutoff)] = 440.0f;
        spec.values[sound::index(sound::Id::sampleRoot)] = 30.0f;
        // The upper limit itself must be accepted, and row n - 1 must still be read from the blob.
        spec.values.back() = sound::parameters[n - 1].maximum;
        const auto s = read(spec);
        EXPECT_EQ(s.sound[sound::index(sound::Id::bodyCutoff)], 440.0f);
        EXPECT_EQ(s.sound[sound::index(sound::Id::sampleRoot)], 30.0f) << "stored, not the root note";
        EXPECT_EQ(s.sound[n - 1], sound::parameters[n - 1].maximum);
        // Rows from n on are not in the blob. If a version stores all rows, the loop has nothing
        // to check.
        for (std::size_t i = n; i < sound::count; ++i)
            EXPECT_EQ(s.sound[i], sound::defaults[i]) << sound::parameters[i].id;
        EXPECT_EQ(s.controls[control::index(Id::sketchAmount)], 0.1f);
    }
}
} // namespace
} // namespace pomwick
