/*
 * Turns sounds into binary blobs and back: a single record, a pair container with two records and
 * a table of the recordings they use, and an optional session header with the master trim in front
 * of either. Sizes are planned before anything is written, so recordBytes, writeRecord and
 * readRecord have to change together. Reading starts with openSession, which steps past the
 * header, and goes on with prepare or preparePair. The decoders fill a local result and hand it
 * over at the end, so a refused blob leaves the caller's output as it was.
 */
#include "pomwick/state/StateBlob.h"
#include "ovk/rt/FreshPages.h"

#include "pomwick/model/ValueRule.h"
#include "pomwick/sources/FactorySource.h"
#include "pomwick/state/BlobReader.h"
#include "pomwick/state/StoredSound.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace pomwick::state
{
namespace
{
// "1KTP", read and written as one little-endian int32.
constexpr std::int32_t magic = '1' | ('K' << 8) | ('T' << 16) | ('P' << 24);

// A version 1 record with no points: 8 bytes of magic and version, 32 of controls, 9 of root note,
// fixed pitch and count, then 11 up to and including the source reference.
constexpr std::size_t smallestRecord = 60;
// A 13-byte head, two 4-byte lengths and two of the smallest records: 13 + 8 + 120.
constexpr std::size_t smallestPair = 141;
// Magic, version, the length of what follows and the trim, four bytes each.
constexpr std::size_t sessionHeaderSize = 16;
constexpr std::size_t smallestSession = 76;
// The fixed part of a written record (version 8 and later) before its points: magic, version, ten
// controls, root note, fixed pitch, count, three options, seed, drawer index and three bytes.
constexpr std::size_t fixedRecordBytes = 71;
constexpr std::size_t writtenPointBytes = 9;
// The most a pair container holds besides its recordings' samples.
constexpr std::size_t pairOverhead = 49880;

// References from 0 up name a drawer object, so the other two kinds of source use negative
// numbers.
constexpr std::int32_t referenceInline = -1;
constexpr std::int32_t referenceTable = -2;

constexpr const char* cannotOpenMessage = "This sound could not be opened. Your current sound is unchanged.";
constexpr const char* unavailableMessage = "Sound unavailable. Choose another drawer item.";
constexpr const char* pairTooLargeMessage = "These two sounds are too large to save together.";

// ---- Names --------------------------------------------------------------------------------------

// The length of a well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t sequenceLength(std::string_view text) noexcept
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const auto lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0, smallest = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 2, code = lead & 0x1Fu, smallest = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, code = lead & 0x0Fu, smallest = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, code = lead & 0x07u, smallest = 0x10000;
    else
        return 0;
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // Refuses overlong forms, surrogates and values beyond Unicode. C3 A9 gives (3 << 6) | 0x29 =
    // 0xE9 and passes with length 2; C0 80 gives 0, below the 0x80 that two bytes must reach.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// A stored name as text: well-formed sequences are kept, every other byte becomes U+FFFD, so a name
// read from a blob is always valid UTF-8.
std::string readableName(std::string_view bytes)
{
    std::string name;
    name.reserve(bytes.size());
    while (!bytes.empty())
    {
        const auto length = sequenceLength(bytes);
        if (length == 0)
        {
            name += "\xEF\xBF\xBD";
            // Only one byte is dropped, so a good sequence right after a bad byte is still found.
            // A replacement takes three bytes, so the text can grow past the reserved size.
            bytes.remove_prefix(1);
        }
        else
        {
            name.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return name;
}

// The first `characters` characters of a name (counted as UTF-8 sequences) as it is written.
std::string_view firstCharacters(std::string_view name, int characters) noexcept
{
    std::size_t end = 0;
    // A malformed byte counts as one character, which also keeps the loop moving; the cut falls
    // between sequences and not inside one.
    for (int c = 0; c < characters && end < name.size(); ++c)
        end += std::max<std::size_t>(1, sequenceLength(name.substr(end)));
    return name.substr(0, std::min(end, name.size()));
}

// ---- Writing ------------------------------------------------------------------------------------

void writeFloats(juce::MemoryOutputStream& out, const std::vector<float>& values)
{
    out.write(values.data(), values.size() * sizeof(float));
}

// Must match writeInlineSource byte for byte, because the pair's total size is planned from it:
// three ints, the name as cut, and the samples. A 5-byte name with 100 mono frames gives 12 + 5 +
// 400 = 417.
std::size_t inlineSourceBytes(const Source& source)
{
    const auto name = firstCharacters(source.name, writtenNameCharacters);
    return 12 + name.size() + 4 * (source.left.size() + source.right.size());
}

// The channels are stored one after the other, not interleaved, and the left one's length is the
// only one written, so a stereo source needs both equally long.
void writeInlineSource(juce::MemoryOutputStream& out, const Source& source)
{
    const auto name = firstCharacters(source.name, writtenNameCharacters);
    out.writeInt(static_cast<int>(name.size()));
    out.write(name.data(), name.size());
    out.writeInt(static_cast<int>(source.left.size()));
    out.writeInt(source.right.empty() ? 1 : 2);
    writeFloats(out, source.left);
    writeFloats(out, source.right);
}

void writeSessionHeader(juce::MemoryOutputStream& out, float trim)
{
    out.writeInt(magic);
    out.writeInt(sessionVersion);
    out.writeInt(4);
    out.writeFloat(sound::legalValue(session::masterTrim, trim));
}

// The index of an equal recording in `table`, or -1.
int tableIndexOf(const Source& source, const SourceTable* table)
{
    if (table == nullptr || referencedByObject(source))
        return -1;
    for (std::size_t i = 0; i < table->size(); ++i)
        if ((*table)[i] != nullptr && ((*table)[i].get() == &source || sameAudio(*(*table)[i], source)))
            return static_cast<int>(i);
    return -1;
}

std::size_t recordBytes(const ControlHistory::Snapshot& sound, std::int32_t version, int tableIndex)
{
    const auto& source = *sound.patch.source;
    // The 4 is the source reference, and a table index adds 4 more. Ten points and a table
    // reference give 71 + 90 + 4 + 4 = 169 bytes, before the sound values at 4 bytes each.
    std::size_t bytes = fixedRecordBytes + writtenPointBytes * sound.patch.sketch.count + 4;
    if (tableIndex >= 0)
        bytes += 4;
    else if (!referencedByObject(source))
        bytes += inlineSourceBytes(source);
    return bytes + 4 * storedValueCount(version);
}

// The single-sound record of a sound that `storable` accepts.
void writeRecord(juce::MemoryOutputStream& out, const ControlHistory::Snapshot& sound, std::int32_t version,
                 int tableIndex)
{
    const auto& patch = sound.patch;
    const auto& sketch = patch.sketch;
    out.writeInt(magic);
    out.writeInt(version);
    for (const float v : sound.controls)
        out.writeFloat(v);
    out.writeInt(patch.rootNote);
    out.writeBool(patch.fixedPitch);
    out.writeInt(sketch.count);
    out.writeBool(sketch.reverse);
    out.writeBool(sketch.doubleSpeed);
    out.writeBool(sketch.jitter);
    out.writeInt(static_cast<int>(sketch.seed));
    out.writeInt(patch.drawerIndex);
    out.writeByte(patch.waveLayer ? 1 : 0);
    out.writeByte(patch.sketchBendsNotes ? 1 : 0);
    out.writeByte(static_cast<char>(patch.bodyKind));
    for (std::size_t i = 0; i < sketch.count; ++i)
    {
        out.writeFloat(sketch.points[i].x);
        out.writeFloat(sketch.points[i].y);
        out.writeBool(sketch.points[i].strokeStart);
    }
    const auto& source = *patch.source;
    if (tableIndex >= 0)
    {
        out.writeInt(referenceTable);
        out.writeInt(tableIndex);
    }
    else if (referencedByObject(source))
    {
        out.writeInt(source.objectIndex);
    }
    else
    {
        // Every recording that is not a drawer object is stored with its samples, whatever its index.
        out.writeInt(referenceInline);
        writeInlineSource(out, source);
    }
    // Only the leading values that this version stores are written; readRecord leaves the others
    // at their defaults.
    out.write(sound.sound.data(), 4 * storedValueCount(version));
}

// ---- Reading ------------------------------------------------------------------------------------

// An inline source: name, frames, channels and samples, checked, with its mip levels built. With
// `exactRest`, exactly that many bytes must follow the samples.
std::shared_ptr<const Source> readInlineSource(BlobReader& in, std::optional<std::size_t> exactRest)
{
    std::int32_t nameLength = 0, frames = 0, channels = 0;
    // The name and the 8 bytes of frames and channels must all be there, so the skip and the two
    // reads that follow cannot fail and go unchecked.
    if (!in.readInt(nameLength) || nameLength < 0 || static_cast<std::size_t>(nameLength) > longestName ||
        in.remaining() < static_cast<std::size_t>(nameLength) + 8)
        return nullptr;
    Source source;
    source.name =
        readableName({reinterpret_cast<const char*>(in.position()), static_cast<std::size_t>(nameLength)});
    in.skip(static_cast<std::size_t>(nameLength));
    in.readInt(frames);
    in.readInt(channels);
    if (frames < 2 || static_cast<std::size_t>(frames) > longestSource || channels < 1 || channels > 2)
        return nullptr;
    const auto sampleBytes = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * 4;
    // Tested before the sample buffers are allocated, so a frame count larger than the data costs
    // no memory. For example, 1000 stereo frames with 200 bytes to follow need exactly 8200 bytes
    // remaining.
    if (exactRest ? in.remaining() != sampleBytes + *exactRest : in.remaining() < sampleBytes)
        return nullptr;
    source.sampleRate = 48000.0;
    source.objectIndex = -1;
    ovk::rt::assignZeros(source.left, static_cast<std::size_t>(frames));
    in.readFloats(source.left.data(), source.left.size());
    if (channels == 2)
    {
        ovk::rt::assignZeros(source.right, static_cast<std::size_t>(frames));
        in.readFloats(source.right.data(), source.right.size());
    }
    if (!storableSamples(source))
        return nullptr;
    prepareSource(source);
    return std::make_shared<const Source>(std::move(source));
}

bool readFlagByte(BlobReader& in, bool& value)
{
    std::uint8_t byte = 0;
    if (!in.readByte(byte) || byte > 1)
        return false;
    value = byte == 1;
    return true;
}

// Reads a whole record into `s`; false on any fault.
bool readRecord(BlobReader& in, Prepared& s, const SourceTable* table)
{
    std::int32_t word = 0, version = 0;
    if (!in.readInt(word) || word != magic || !in.readInt(version) || version < firstVersion ||
        version > lastSoundVersion)
        return false;

    // Versions 1..4 store the first eight controls, 5 adds "balance", 6 and later "sketchAmount".
    const std::size_t controlCount = version <= 4 ? 8 : (version == 5 ? 9 : 10);
    if (!in.readFloats(s.controls.data(), controlCount))
        return false;
    // Controls that an older version did not store get a fixed value here, instead of whatever the
    // snapshot started with.
    if (version < 5)
        s.controls[control::index(control::Id::balance)] = 0.5f;
    if (version < 6)
        s.controls[control::index(control::Id::sketchAmount)] = 1.0f;

    auto& patch = s.patch;
    auto& sketch = patch.sketch;
    std::int32_t count = 0;
    if (!in.readInt(patch.rootNote) || !in.readBool(patch.fixedPitch) || !in.readInt(count))
        return false;
    if (count < 0 || count > (version <= 2 ? 256 : static_cast<std::int32_t>(Sketch::capacity)))
        return false;
    // Enough for the points, the fixed fields up to the source reference and the reference itself.
    const std::size_t pointBytes = version < 3 ? 8 : 9;
    // Three options, the seed and the reference make 11; version 2 adds the drawer index (15),
    // version 4 the wave layer byte (16), version 5 the note bending byte (17) and version 7 the
    // body kind (18). A version 8 record with ten points therefore needs 90 + 18 = 108 bytes here.
    const std::size_t fixedBytes = version == 1   ? 11
                                   : version <= 3 ? 15
                                   : version == 4 ? 16
                                   : version <= 6 ? 17
                                                  : 18;
    if (in.remaining() < static_cast<std::size_t>(count) * pointBytes + fixedBytes)
        return false;

    std::int32_t seed = 0;
    // The bytes up to the reference are known to be there, so most results are ignored; the flag
    // bytes are still tested, for their value.
    in.readBool(sketch.reverse);
    in.readBool(sketch.doubleSpeed);
    in.readBool(sketch.jitter);
    in.readInt(seed);
    sketch.seed = static_cast<std::uint32_t>(seed);
    sketch.count = static_cast<std::uint16_t>(count);
    patch.drawerIndex = -1;
    if (version >= 2)
        in.readInt(patch.drawerIndex);
    patch.waveLayer = false;
    if (version >= 4 && !readFlagByte(in, patch.waveLayer))
        return false;
    patch.sketchBendsNotes = true;
    if (version >= 5 && !readFlagByte(in, patch.sketchBendsNotes))
        return false;
    patch.bodyKind = BodyKind::hybrid;
    if (version >= 7)
    {
        bool harmonic = false;
        if (!readFlagByte(in, harmonic))
            return false;
        patch.bodyKind = harmonic ? BodyKind::harmonic : BodyKind::hybrid;
    }
    for (std::size_t i = 0; i < sketch.count; ++i)
    {
        auto& point = sketch.points[i];
        in.readFloat(point.x);
        in.readFloat(point.y);
        if (version >= 3)
            in.readBool(point.strokeStart);
    }

    const auto valueCount = storedValueCount(version);
    std::int32_t reference = 0;
    in.readInt(reference);
    if (reference >= 0 && reference <= 8)
    {
        patch.source = factorySource(reference);
    }
    else if (reference == referenceInline)
    {
        // Nothing but the sound values may follow the samples in a record, so their exact size is
        // passed along.
        patch.source = readInlineSource(in, 4 * valueCount);
    }
    else if (reference == referenceTable)
    {
        std::int32_t index = 0;
        if (table == nullptr || !in.readInt(index) || index < 0 ||
            static_cast<std::size_t>(index) >= table->size())
            return false;
        // Shares the entry instead of copying its samples; preparePair relies on that identity to
        // see which entries are used.
        patch.source = (*table)[static_cast<std::size_t>(index)];
    }
    if (patch.source == nullptr)
        return false;

    // Defaults go in first, so values that this version does not store keep them. Before
    // firstValueVersion the sample root is taken from the record's root note.
    s.sound = sound::defaults;
    if (version < firstValueVersion)
        s.sound[sound::index(sound::Id::sampleRoot)] = static_cast<float>(patch.rootNote);
    else if (!in.readFloats(s.sound.data(), valueCount))
        return false;
    if (in.remaining() != 0)
        return false;
    s.savedSoundIndex = -1;
    return storablePatchFields(patch) && storableControls(s.controls) && storableSoundValues(s.sound);
}
} // namespace

control::Result cannotOpen()
{
    return {control::Result::cannotOpen, cannotOpenMessage, 0};
}

control::Result encode(const ControlHistory::Snapshot& sound, juce::MemoryBlock& out,
                       const SourceTable* table, std::optional<float> sessionTrim)
{
    if (!storable(sound))
        return {control::Result::unavailable, unavailableMessage, 0};
    const auto version = versionFor(sound.sound);
    // With a matching table entry the record holds just an index, and can be read back only by a
    // prepare that is given a table in the same order.
    const int tableIndex = tableIndexOf(*sound.patch.source, table);
    juce::MemoryBlock block;
    {
        // The stream has to be gone before the swap, because its destructor trims the block to the
        // bytes written.
        juce::MemoryOutputStream stream(block, false);
        stream.preallocate((sessionTrim ? sessionHeaderSize : 0) + recordBytes(sound, version, tableIndex));
        if (sessionTrim)
            writeSessionHeader(stream, *sessionTrim);
        writeRecord(stream, sound, version, tableIndex);
    }
    out.swapWith(block);
    return {};
}

control::Result prepare(const void* data, std::size_t size, Prepared& out, const SourceTable* table)
{
    if (data == nullptr || size < smallestRecord || size > maximumBlobSize)
        return cannotOpen();
    BlobReader in(data, size);
    Prepared decoded;
    if (!readRecord(in, decoded, table))
        return cannotOpen();
    out = std::move(decoded);
    return {};
}

control::Result encodePair(const ControlHistory::Snapshot& first, const ControlHistory::Snapshot& second,
                           bool bActive, juce::MemoryBlock& out, std::optional<float> sessionTrim)
{
    if (!storable(first) || !storable(second))
        return {control::Result::unavailable, unavailableMessage, 0};

    SourceTable table;
    // The second sound is looked up against what the first put in. Two sounds with one recording
    // give a single entry and index 0 twice, two different recordings give 0 and 1, and two drawer
    // objects leave the table empty.
    for (const auto* sound : {&first, &second})
        if (const auto& source = sound->patch.source;
            !referencedByObject(*source) && tableIndexOf(*source, &table) < 0)
            table.push_back(source);

    struct Record
    {
        std::int32_t version;
        int tableIndex;
        std::size_t bytes;
    };
    const auto plan = [&](const ControlHistory::Snapshot& s)
    {
        const auto version = versionFor(s.sound);
        const int index = tableIndexOf(*s.patch.source, &table);
        return Record{version, index, recordBytes(s, version, index)};
    };
    const Record records[2] = {plan(first), plan(second)};

    // 13 bytes of head (magic, version, A/B flag, table count) and 8 for the two record lengths.
    // Summed before writing, so that an oversized pair is refused without being built.
    std::size_t total = (sessionTrim ? sessionHeaderSize : 0) + 13 + 8 + records[0].bytes + records[1].bytes;
    for (const auto& source : table)
        total += inlineSourceBytes(*source);
    if (total > maximumBlobSize)
        return {control::Result::tooLarge, pairTooLargeMessage, 0};

    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream stream(block, false);
        stream.preallocate(total);
        if (sessionTrim)
            writeSessionHeader(stream, *sessionTrim);
        stream.writeInt(magic);
        stream.writeInt(pairVersion);
        stream.writeByte(bActive ? 1 : 0);
        stream.writeInt(static_cast<int>(table.size()));
        for (const auto& source : table)
            writeInlineSource(stream, *source);
        stream.writeInt(static_cast<int>(records[0].bytes));
        writeRecord(stream, first, records[0].version, records[0].tableIndex);
        stream.writeInt(static_cast<int>(records[1].bytes));
        writeRecord(stream, second, records[1].version, records[1].tableIndex);
    }
    jassert(block.getSize() == total);
    out.swapWith(block);
    return {};
}

// Falls back to the current sound alone when the pair cannot be written, and then returns the
// pair's failure although `out` has been filled. Two recordings too large together, for example,
// give tooLarge with a single record in `out`. When the single record fails as well, its own
// result is returned and `out` is left untouched.
control::Result encodeForSave(const ControlHistory::Snapshot& current, const ControlHistory::Snapshot* other,
                              bool bActive, std::optional<float> sessionTrim, juce::MemoryBlock& out)
{
    if (other == nullptr)
        return encode(current, out, nullptr, sessionTrim);
    auto pair = encodePair(current, *other, bActive, out, sessionTrim);
    if (pair.succeeded())
        return pair;
    if (auto single = encode(current, out, nullptr, sessionTrim); !single.succeeded())
        return single;
    return pair;
}

// Adds up sample bytes without encoding anything, counting a shared recording once: two different
// mono recordings of 48000 frames give 49880 + 384000 = 433880, the same one twice gives 241880.
std::size_t pairSizeBound(const Source& first, const Source& second)
{
    const auto samples = [](const Source& s) { return 4 * (s.left.size() + s.right.size()); };
    std::size_t bound = pairOverhead;
    if (!referencedByObject(first))
        bound += samples(first);
    if (!referencedByObject(second) && &first != &second && !sameAudio(first, second))
        bound += samples(second);
    return bound;
}

// Looks at the first two words alone, so preparePair can still refuse the blob. A session header
// has to be stepped past with openSession first. Null data is read as empty, and the first readInt
// then fails.
bool isPairBlob(const void* data, std::size_t size)
{
    BlobReader in(data, data != nullptr ? size : 0);
    std::int32_t word = 0, version = 0;
    return size >= 9 && in.readInt(word) && word == magic && in.readInt(version) && version == pairVersion;
}

control::Result preparePair(const void* data, std::size_t size, PreparedPair& out)
{
    if (data == nullptr || size < smallestPair || size > maximumBlobSize)
        return cannotOpen();
    BlobReader in(data, size);
    std::int32_t word = 0, version = 0, sourceCount = 0;
    std::uint8_t bActive = 0;
    if (!in.readInt(word) || word != magic || !in.readInt(version) || version != pairVersion ||
        !in.readByte(bActive) || bActive > 1 || !in.readInt(sourceCount) || sourceCount < 0 ||
        sourceCount > 2)
        return cannotOpen();

    SourceTable table;
    for (std::int32_t i = 0; i < sourceCount; ++i)
    {
        auto source = readInlineSource(in, std::nullopt);
        if (source == nullptr)
            return cannotOpen();
        table.push_back(std::move(source));
    }

    PreparedPair decoded;
    for (auto* sound : {&decoded.first, &decoded.second})
    {
        std::int32_t length = 0;
        if (!in.readInt(length) || length < static_cast<std::int32_t>(smallestRecord) ||
            static_cast<std::size_t>(length) > in.remaining())
            return cannotOpen();
        // prepare sees only this record's bytes, so a record cannot run on into the next. It works
        // with a reader of its own, which is why the skip below is needed to move this one.
        if (!prepare(in.position(), static_cast<std::size_t>(length), *sound, &table).succeeded())
            return cannotOpen();
        in.skip(static_cast<std::size_t>(length));
        const auto& source = *sound->patch.source;
        // Unless it is a drawer object, a sound's recording has to match one in the table; with an
        // empty table none_of is true and the pair is refused.
        if (!referencedByObject(source) &&
            std::none_of(table.begin(), table.end(), [&](const auto& t) { return sameAudio(*t, source); }))
            return cannotOpen();
    }
    if (in.remaining() != 0)
        return cannotOpen();
    // A recording stored in the container must be the one a sound plays.
    for (const auto& source : table)
        if (source != decoded.first.patch.source && source != decoded.second.patch.source)
            return cannotOpen();

    decoded.bActive = bActive == 1;
    out = std::move(decoded);
    return {};
}

// A blob without a header, or too short for one, is passed on whole and counts as a success,
// leaving the decoders to refuse it. `view` points into `data` and owns nothing, so the blob must
// outlive it.
control::Result openSession(const void* data, std::size_t size, SessionView& view)
{
    SessionView opened{data, size, std::nullopt};
    if (data != nullptr && size >= smallestSession)
    {
        BlobReader in(data, size);
        std::int32_t word = 0, version = 0, length = 0;
        float trim = 0.0f;
        in.readInt(word);
        in.readInt(version);
        if (word == magic && version == sessionVersion)
        {
            // A header that is there but malformed is refused, not taken for a plain blob.
            // Finiteness is tested apart because NaN compares false with 12 and would otherwise
            // pass.
            if (!in.readInt(length) || length != 4 || !in.readFloat(trim) || !std::isfinite(trim) ||
                std::abs(trim) > 12.0f)
                return cannotOpen();
            opened = {static_cast<const std::uint8_t*>(data) + sessionHeaderSize, size - sessionHeaderSize,
                      trim};
        }
    }
    view = opened;
    return {};
}
} // namespace pomwick::state
