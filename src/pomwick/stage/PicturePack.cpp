/*
 * Stores named pictures in one byte string and gets a single one back by name. Packing writes the
 * signature, then one record per picture, with its pixels as a separate zstd frame. Lookup walks
 * the records in order and jumps over each frame by its stored length, so only the matching
 * picture is decompressed. Both directions share the byte-order helpers and the pixel size table,
 * so a change to the record layout must be made in both. Nothing is kept between calls, and
 * failure shows as a null image.
 */
#include "pomwick/stage/PicturePack.h"

#include <sys/mman.h>
#include <zstd.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace pomwick::stage
{
namespace
{
// The image: "PWPICT1\n", then per picture: name length (u16), name, format (u8: juce::Image's
// PixelFormat), width and height (u32), compressed length (u64) and the frame of its rows, each
// width x pixel size bytes, top to bottom. Numbers little-endian.
constexpr char magic[8] = {'P', 'W', 'P', 'I', 'C', 'T', '1', '\n'};

// Shifting the widened value gives the same byte order on any host: a u16 of 300 becomes 0x2c,
// 0x01.
template<typename T>
void put(std::string& out, T value)
{
    char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xff);
    out.append(bytes, sizeof(T));
}

// Reads what put() wrote and moves `in` past it. When too few bytes remain, it returns false and
// leaves both arguments as they were.
template<typename T>
bool take(std::span<const char>& in, T& value)
{
    if (in.size() < sizeof(T))
        return false;
    std::uint64_t v = 0;
    // The step through unsigned char matters: where char is signed, a byte of 0x80 or more would
    // sign-extend and set all the higher bits.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    value = static_cast<T>(v);
    in = in.subspan(sizeof(T));
    return true;
}

int pixelSize(int format)
{
    switch (format)
    {
    case juce::Image::RGB:
        return 3;
    case juce::Image::ARGB:
        return 4;
    case juce::Image::SingleChannel:
        return 1;
    default:
        return 0;
    }
}

struct ContextFree
{
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};

// Rounds the start up and the end down to 2 MiB, so the advice covers only whole huge pages inside
// the buffer. From 0x201000 with size 0x600000 it covers 0x400000 to 0x800000; a buffer holding no
// whole page is left alone. The result is ignored because this is only a hint.
void askForHugePages(void* start, std::size_t size)
{
    constexpr std::uintptr_t huge = std::uintptr_t{1} << 21;
    const auto first = (reinterpret_cast<std::uintptr_t>(start) + huge - 1) & ~(huge - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(huge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

juce::Image unpack(std::span<const char> frame, int format, int width, int height)
{
    const int size = pixelSize(format);
    // Sizes above INT_MAX turn negative in the caller's cast and are refused here too. The upper
    // limit also keeps the size products below within 64 bits.
    if (size == 0 || width < 1 || height < 1 || width > 65536 || height > 65536)
        return {};
    const std::unique_ptr<ZSTD_DCtx, ContextFree> context(ZSTD_createDCtx());
    if (context == nullptr)
        return {};
    juce::Image picture(static_cast<juce::Image::PixelFormat>(format), width, height, false);
    juce::Image::BitmapData data(picture, juce::Image::BitmapData::writeOnly);
    // The frame holds tightly packed pixels, so an image type that spaces them differently can't
    // take the bytes directly.
    if (data.pixelStride != size)
        return {};
    const auto row = static_cast<std::size_t>(width) * static_cast<std::size_t>(size);
    const auto all = row * static_cast<std::size_t>(height);
    if (static_cast<std::size_t>(data.lineStride) == row)
    {
        // Rows without padding (the usual case) take the frame in one call, straight into the picture
        // (a stream would decompress into its own window first and copy from there). The picture's
        // memory is asked for in huge pages: a page fault for every 4 KiB written was most of the time.
        askForHugePages(data.data, all);
        const auto written = ZSTD_decompressDCtx(context.get(), data.data, all, frame.data(), frame.size());
        return !ZSTD_isError(written) && written == all ? picture : juce::Image();
    }
    // Padded lines, say 12 bytes for three RGB pixels of 9, are filled one at a time; each output
    // buffer ends at the row's last pixel, so the padding is never written.
    ZSTD_inBuffer input{frame.data(), frame.size(), 0};
    for (int y = 0; y < height; ++y)
    {
        ZSTD_outBuffer output{data.getLinePointer(y), row, 0};
        while (output.pos < row)
        {
            const auto read = input.pos, filled = output.pos;
            const auto result = ZSTD_decompressStream(context.get(), &output, &input);
            // A call that neither reads nor writes means the frame ended early; without this test
            // the loop would never finish.
            if (ZSTD_isError(result) || (input.pos == read && output.pos == filled))
                return {};
        }
    }
    return picture;
}
} // namespace

std::string PicturePack::pack(const std::vector<std::pair<std::string, juce::Image>>& pictures)
{
    std::string out(magic, sizeof(magic));
    for (const auto& [name, picture] : pictures)
    {
        // The name length must fit its u16 field. A picture skipped here or further down leaves no
        // trace in the output, since its record is written only after every check has passed.
        if (!picture.isValid() || name.size() > 65535)
            continue;
        const juce::Image::BitmapData data(picture, juce::Image::BitmapData::readOnly);
        const int size = pixelSize(picture.getFormat());
        if (size == 0 || data.pixelStride != size)
            continue;
        const auto row = static_cast<std::size_t>(data.width) * static_cast<std::size_t>(size);
        std::string rows;
        rows.reserve(row * static_cast<std::size_t>(data.height));
        for (int y = 0; y < data.height; ++y)
            rows.append(reinterpret_cast<const char*>(data.getLinePointer(y)), row);
        std::string frame(ZSTD_compressBound(rows.size()), '\0');
        // With the frame's checksum, damage is found rather than unpacked into wrong pixels.
        const std::unique_ptr<ZSTD_CCtx, ContextFree> context(ZSTD_createCCtx());
        if (context == nullptr)
            continue;
        ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, 9);
        ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
        const auto written =
            ZSTD_compress2(context.get(), frame.data(), frame.size(), rows.data(), rows.size());
        if (ZSTD_isError(written))
            continue;
        frame.resize(written);
        put(out, static_cast<std::uint16_t>(name.size()));
        out += name;
        put(out, static_cast<std::uint8_t>(picture.getFormat()));
        put(out, static_cast<std::uint32_t>(data.width));
        put(out, static_cast<std::uint32_t>(data.height));
        put(out, static_cast<std::uint64_t>(frame.size()));
        out += frame;
    }
    return out;
}

juce::Image PicturePack::find(std::span<const char> image, std::string_view name)
{
    if (image.size() < sizeof(magic) || std::memcmp(image.data(), magic, sizeof(magic)) != 0)
        return {};
    auto in = image.subspan(sizeof(magic));
    // A pack without pictures is just the signature and ends the loop at once. With duplicate
    // names the first record wins, even if its frame fails to unpack.
    while (!in.empty())
    {
        std::uint16_t length = 0;
        if (!take(in, length) || in.size() < length)
            return {};
        const std::string_view entry(in.data(), length);
        in = in.subspan(length);
        std::uint8_t format = 0;
        std::uint32_t width = 0, height = 0;
        std::uint64_t compressed = 0;
        // The length is compared as 64 bits before it is narrowed to size_t, so a record reaching
        // past the end stops the search.
        if (!take(in, format) || !take(in, width) || !take(in, height) || !take(in, compressed) ||
            in.size() < compressed)
            return {};
        const auto frame = in.first(static_cast<std::size_t>(compressed));
        in = in.subspan(static_cast<std::size_t>(compressed));
        if (entry == name)
            return unpack(frame, format, static_cast<int>(width), static_cast<int>(height));
    }
    return {};
}
} // namespace pomwick::stage
