#include "pomwick/stage/AffineImageFill.h"

#include "pomwick/stage/FourPixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace pomwick::stage
{
namespace
{
// Source positions are 16.16 fixed point; the sampler weighs by their top 8 fraction bits.
constexpr double one = 65536.0;

// Eight 16-bit lanes: the four channels of two neighbouring pixels (compiled to SSE2 or NEON).
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));

// Two neighbouring pixels.
std::uint64_t loadPair(const std::uint8_t* pixel)
{
    std::uint64_t value;
    std::memcpy(&value, pixel, sizeof value);
    return value;
}

std::uint64_t loadPixel(const std::uint8_t* pixel)
{
    std::uint32_t value;
    std::memcpy(&value, pixel, sizeof value);
    return value;
}

Lanes widen(std::uint64_t pair)
{
    Bytes bytes;
    std::memcpy(&bytes, &pair, sizeof bytes);
    return __builtin_convertvector(bytes, Lanes);
}

// A source picture's pixels, read with its edge pixels repeated outside.
struct Source
{
    const std::uint8_t* data;
    std::size_t lineStride;
    int maxX, maxY;

    // The bilinear sample at 16.16 position (u, v), weighed by 8-bit fractions: first between the
    // rows, then between the columns.
    std::uint32_t sample(std::int64_t u, std::int64_t v) const
    {
        const auto lx = static_cast<int>(u >> 16), ly = static_cast<int>(v >> 16);
        std::uint64_t top, bottom;
        if (static_cast<unsigned>(lx) < static_cast<unsigned>(maxX) &&
            static_cast<unsigned>(ly) < static_cast<unsigned>(maxY))
        {
            const std::uint8_t* p =
                data + static_cast<std::size_t>(ly) * lineStride + static_cast<std::size_t>(lx) * 4;
            top = loadPair(p);
            bottom = loadPair(p + lineStride);
        }
        else
        {
            const auto at = [this](int x, int y)
            {
                return loadPixel(data + static_cast<std::size_t>(juce::jlimit(0, maxY, y)) * lineStride +
                                 static_cast<std::size_t>(juce::jlimit(0, maxX, x)) * 4);
            };
            top = at(lx, ly) | at(lx + 1, ly) << 32;
            bottom = at(lx, ly + 1) | at(lx + 1, ly + 1) << 32;
        }
        if ((top | bottom) == 0)
            return 0;
        const auto fx = static_cast<std::uint16_t>((u >> 8) & 0xff);
        const auto fy = static_cast<std::uint16_t>((v >> 8) & 0xff);
        const auto gx = static_cast<std::uint16_t>(256 - fx), gy = static_cast<std::uint16_t>(256 - fy);
        // Each product stays below 65536: a channel (< 256) times a weight (<= 256), and the two
        // weights of a pair add up to 256.
        const Lanes rows = (widen(top) * gy + widen(bottom) * fy) >> 8;
        const Lanes columns = rows * Lanes{gx, gx, gx, gx, fx, fx, fx, fx};
        const Lanes sum =
            (columns + __builtin_shufflevector(columns, columns, 4, 5, 6, 7, 0, 1, 2, 3) + 128) >> 8;
        const Bytes bytes = __builtin_convertvector(sum, Bytes);
        std::uint32_t argb;
        std::memcpy(&argb, &bytes, sizeof argb);
        return argb;
    }
};

#if POMWICK_STAGE_SSSE3
// Byte shuffles of eight 16-bit lanes: lane k into all eight lanes (k < 8), or lane k into the first
// four and lane k + 4 into the last four (8 + k, k < 4).
struct LaneShuffles
{
    alignas(16) std::int8_t masks[12][16];

    constexpr LaneShuffles() : masks{}
    {
        for (int k = 0; k < 12; ++k)
            for (int lane = 0; lane < 8; ++lane)
            {
                const int from = k < 8 ? k : (k - 8) + (lane < 4 ? 0 : 4);
                masks[k][2 * lane] = static_cast<std::int8_t>(2 * from);
                masks[k][2 * lane + 1] = static_cast<std::int8_t>(2 * from + 1);
            }
    }
};
constexpr LaneShuffles laneShuffles;

[[gnu::target("ssse3")]] inline __m128i shuffled(__m128i lanes, int mask)
{
    return _mm_shuffle_epi8(lanes,
                            _mm_load_si128(reinterpret_cast<const __m128i*>(laneShuffles.masks[mask])));
}

[[gnu::target("ssse3")]] inline __m128i broadcast(__m128i lanes, int k)
{
    return shuffled(lanes, k);
}

[[gnu::target("ssse3")]] inline __m128i split(__m128i lanes, int k)
{
    return shuffled(lanes, 8 + k);
}

// Samples four pixels a step apart, their four source pixels each inside the picture, and blends
// them over twelve RGB bytes: the same values as Source::sample and JUCE's blend of each. `upright`:
// the four lie on one row of the picture (dv is 0), as for every picture that is not turned.
template<bool upright>
[[gnu::target("ssse3")]] void blendFourSamples(std::uint8_t* out, const Source& from, std::int64_t u,
                                               std::int64_t v, std::int64_t du, std::int64_t dv, int alpha)
{
    std::uint64_t top[4], bottom[4];
    const std::uint8_t* line = from.data + static_cast<std::size_t>(v >> 16) * from.lineStride;
    for (int k = 0; k < 4; ++k)
    {
        const std::int64_t at = u + du * k, down = v + dv * k;
        const std::uint8_t* p =
            (upright ? line : from.data + static_cast<std::size_t>(down >> 16) * from.lineStride) +
            static_cast<std::size_t>(at >> 16) * 4;
        top[k] = loadPair(p);
        bottom[k] = loadPair(p + from.lineStride);
    }
    if ((top[0] | top[1] | top[2] | top[3] | bottom[0] | bottom[1] | bottom[2] | bottom[3]) == 0)
        return; // fully transparent: blending leaves the pixels as they are
    const __m128i zero = _mm_setzero_si128();
    // The fractions' top eight bits (positions inside the picture fit 32 bits): fx0..3, fy0..3.
    const auto lanes = [](std::int64_t start, std::int64_t step)
    {
        return _mm_setr_epi32(static_cast<int>(start), static_cast<int>(start + step),
                              static_cast<int>(start + 2 * step), static_cast<int>(start + 3 * step));
    };
    const __m128i fraction = _mm_set1_epi32(0xff);
    const __m128i near = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lanes(u, du), 8), fraction),
                                         _mm_and_si128(_mm_srli_epi32(lanes(v, dv), 8), fraction));
    const __m128i far = _mm_sub_epi16(_mm_set1_epi16(256), near); // gx0..3, gy0..3
    const __m128i columnWeights = _mm_unpacklo_epi64(far, near);  // gx0..3, fx0..3
    const __m128i rowWeights = _mm_unpackhi_epi64(far, near);     // gy0..3, fy0..3
    // Pixel k's pair weighed between the rows (the left pixel's channels, then the right's), then
    // each half by its column's weight.
    __m128i columns[4];
    for (int k = 0; k < 4; ++k)
    {
        const __m128i upper = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(top[k])), zero);
        const __m128i lower = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(bottom[k])), zero);
        const __m128i rows =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, broadcast(rowWeights, k)),
                                         _mm_mullo_epi16(lower, broadcast(rowWeights, k + 4))),
                           8);
        columns[k] = _mm_mullo_epi16(rows, split(columnWeights, k));
    }
    const __m128i half = _mm_set1_epi16(128);
    // The two halves of each pixel's weighed pair added: two pixels' channels in one register.
    __m128i first = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi64(columns[0], columns[1]),
                                                               _mm_unpackhi_epi64(columns[0], columns[1])),
                                                 half),
                                   8);
    __m128i second = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi64(columns[2], columns[3]),
                                                                _mm_unpackhi_epi64(columns[2], columns[3])),
                                                  half),
                                    8);
    if (alpha != 0x100)
    {
        // The extra opacity scales every channel, alpha included, as JUCE's blend does first.
        const __m128i extra = _mm_set1_epi16(static_cast<short>(alpha));
        first = _mm_srli_epi16(_mm_mullo_epi16(first, extra), 8);
        second = _mm_srli_epi16(_mm_mullo_epi16(second, extra), 8);
    }
    fourPixels::blendOverRgb(out, _mm_packus_epi16(first, second));
}
#endif

// The edge table callback: samples the source for every covered target pixel and blends it the
// way JUCE's own fill does. Onto a transparent ARGB picture it leaves exactly what an RGB picture
// gets from blending that picture over it afterwards.
template<typename Target>
struct Filler
{
    Source source;
    bool vectorised;
    std::uint8_t* targetData;
    std::size_t targetLineStride;
    int extraAlpha;
    // Source position of target pixel (x, y): u = ux * x + uy * y + u0 (the same for v).
    std::int64_t ux, uy, u0, vx, vy, v0;
    const VisibleBlocks* blocks;
    juce::Point<int> origin;
    // With a perspective map, the source position in pixels of target pixel (x, y), the pixel's
    // centre moved as for the affine map.
    const AffineImageFill::Perspective* perspective = nullptr;
    std::int64_t rowU = 0, rowV = 0;
    int row = 0;
    std::uint8_t* line = nullptr;

    void setEdgeTableYPos(int y)
    {
        line = targetData +
               static_cast<std::ptrdiff_t>(y - origin.y) * static_cast<std::ptrdiff_t>(targetLineStride);
        rowU = uy * y + u0;
        rowV = vy * y + v0;
        row = y;
    }
    // Coverage that only misses full by rounding counts as full, as it does for JUCE's runs of
    // pixels; its lone pixels would otherwise show a seam where a clip cuts a picture.
    int alphaFor(int level) const { return level >= 0xfe ? extraAlpha : (level * extraAlpha) >> 8; }
    void handleEdgeTablePixel(int x, int level) { span(x, 1, alphaFor(level)); }
    void handleEdgeTablePixelFull(int x) { span(x, 1, extraAlpha); }
    void handleEdgeTableLine(int x, int width, int level) { span(x, width, alphaFor(level)); }
    void handleEdgeTableLineFull(int x, int width) { handleEdgeTableLine(x, width, 0xff); }

    void span(int x, int width, int alpha) const
    {
        auto* pixel =
            line + static_cast<std::ptrdiff_t>(x - origin.x) * static_cast<std::ptrdiff_t>(sizeof(Target));
        if (perspective == nullptr)
        {
            run(pixel, width, rowU + ux * x, rowV + vx * x, ux, vx, alpha);
            return;
        }
        // The exact position every eighth pixel of the row (counted from the row's start, so that a
        // pixel comes out the same whatever clip it is drawn through), a straight step between.
        constexpr int stride = 8;
        for (int at = x; at < x + width;)
        {
            const int first = at - (at % stride + stride) % stride;
            const auto start = perspective->at(first, row), end = perspective->at(first + stride, row);
            const std::int64_t du = (end.first - start.first) / stride,
                               dv = (end.second - start.second) / stride;
            const int count = std::min(first + stride, x + width) - at;
            run(pixel + static_cast<std::ptrdiff_t>(at - x) * static_cast<std::ptrdiff_t>(sizeof(Target)),
                count, start.first + du * (at - first), start.second + dv * (at - first), du, dv, alpha);
            at += count;
        }
    }

    // `width` pixels from `pixel`, whose samples lie at (u, v) and `du`, `dv` apart.
    void run(std::uint8_t* pixel, int width, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv,
             int alpha) const
    {
        if (blocks == nullptr)
        {
            pixels(pixel, width, u, v, du, dv, alpha);
            return;
        }
        // Block by block: the pixels whose samples lie in blocks with nothing visible are skipped,
        // the others drawn as runs as long as the visible blocks they cross.
        const auto& map = *blocks;
        int first = -1;
        const auto draw = [&](int from, int to)
        {
            if (from >= 0 && to > from)
                pixels(pixel + static_cast<std::size_t>(from) * sizeof(Target), to - from, u + du * from,
                       v + dv * from, du, dv, alpha);
        };
        for (int i = 0; i < width;)
        {
            const std::int64_t at = u + du * i, down = v + dv * i;
            const int column =
                juce::jlimit(0, source.maxX, static_cast<int>(at >> 16)) >> VisibleBlocks::shift;
            const int blockRow =
                juce::jlimit(0, source.maxY, static_cast<int>(down >> 16)) >> VisibleBlocks::shift;
            const auto steps = static_cast<int>(
                std::min<std::int64_t>({width - i, stepsWithin(at, du, column, map.columns()),
                                        stepsWithin(down, dv, blockRow, map.rows())}));
            if (map.visible(column, blockRow))
            {
                if (first < 0)
                    first = i;
            }
            else
            {
                draw(first, i);
                first = -1;
            }
            i += steps;
        }
        draw(first, width);
    }

    // How many steps of `step` from `position` stay in block `block` of `count` (the first and
    // last blocks reach on without end: the picture's edge pixels repeat there).
    static std::int64_t stepsWithin(std::int64_t position, std::int64_t step, int block, int count)
    {
        constexpr int blockShift = VisibleBlocks::shift + 16;
        constexpr auto endless = std::numeric_limits<std::int64_t>::max();
        if (step > 0)
            return block == count - 1
                       ? endless
                       : ((static_cast<std::int64_t>(block + 1) << blockShift) - 1 - position) / step + 1;
        if (step < 0)
            return block == 0 ? endless
                              : (position - (static_cast<std::int64_t>(block) << blockShift)) / -step + 1;
        return endless;
    }

    // Whether the sample at (u, v) reads its four pixels inside the picture.
    bool inside(std::int64_t u, std::int64_t v) const
    {
        return static_cast<std::uint64_t>(u >> 16) < static_cast<std::uint64_t>(source.maxX) &&
               static_cast<std::uint64_t>(v >> 16) < static_cast<std::uint64_t>(source.maxY);
    }

    void pixels(std::uint8_t* pixel, int count, std::int64_t u, std::int64_t v, std::int64_t du,
                std::int64_t dv, int alpha) const
    {
#if POMWICK_STAGE_SSSE3
        if constexpr (std::is_same_v<Target, juce::PixelRGB>)
            if (vectorised && count >= 4)
            {
                // The samples inside the picture are one stretch of the run (its positions lie on
                // a line): the pixels before and after it one at a time, the stretch four at a time.
                int first = 0, last = count;
                while (first < count && !inside(u + du * first, v + dv * first))
                    ++first;
                while (last > first && !inside(u + du * (last - 1), v + dv * (last - 1)))
                    --last;
                if (last - first >= 4)
                {
                    pixelsOneByOne(pixel, first, u, v, du, dv, alpha);
                    int i = first;
                    for (; i + 4 <= last; i += 4)
                        if (dv == 0)
                            blendFourSamples<true>(pixel + 3 * i, source, u + du * i, v, du, 0, alpha);
                        else
                            blendFourSamples<false>(pixel + 3 * i, source, u + du * i, v + dv * i, du, dv,
                                                    alpha);
                    pixelsOneByOne(pixel + 3 * i, count - i, u + du * i, v + dv * i, du, dv, alpha);
                    return;
                }
            }
#endif
        pixelsOneByOne(pixel, count, u, v, du, dv, alpha);
    }

    void pixelsOneByOne(std::uint8_t* pixel, int count, std::int64_t u, std::int64_t v, std::int64_t du,
                        std::int64_t dv, int alpha) const
    {
        // Locals, so that the writes below cannot make the compiler read the fields again.
        const Source from = source;
        for (int i = 0; i < count; ++i, pixel += sizeof(Target), u += du, v += dv)
        {
            const std::uint32_t argb = from.sample(u, v);
            if (argb == 0)
                continue; // fully transparent: blending leaves the pixel as it is
            auto* out = reinterpret_cast<Target*>(pixel);
            const juce::PixelARGB in(static_cast<juce::uint8>(argb >> 24),
                                     static_cast<juce::uint8>(argb >> 16),
                                     static_cast<juce::uint8>(argb >> 8), static_cast<juce::uint8>(argb));
            if (alpha == 0x100 && (argb >> 24) == 0xffu)
                out->set(in);
            else
                out->blend(in, static_cast<juce::uint32>(alpha));
        }
    }
};
} // namespace

bool AffineImageFill::handles(const juce::Image& source, const juce::Image& target)
{
    return source.isValid() && target.isValid() && source.getFormat() == juce::Image::ARGB &&
           (target.getFormat() == juce::Image::RGB || target.getFormat() == juce::Image::ARGB);
}

AffineImageFill::Perspective::Perspective(const std::array<juce::Point<float>, 3>& corners,
                                          const std::array<float, 3>& weights, const juce::Image& source)
{
    // Picture pixel (px, py) lies at the target point whose homogeneous form is
    // (w0 TL + s (w1 TR - w0 TL) + t (w2 BL - w0 TL), w0 + s (w1 - w0) + t (w2 - w0)), with s and t
    // its place across and down the picture (0..1): the inverse of that map, in target pixels.
    const double sw = 1.0 / source.getWidth(), sh = 1.0 / source.getHeight();
    const double w0 = static_cast<double>(weights[0]), w1 = static_cast<double>(weights[1]),
                 w2 = static_cast<double>(weights[2]);
    const auto tl = corners[0].toDouble(), tr = corners[1].toDouble(), bl = corners[2].toDouble();
    const double forward[3][3] = {{(w1 * tr.x - w0 * tl.x) * sw, (w2 * bl.x - w0 * tl.x) * sh, w0 * tl.x},
                                  {(w1 * tr.y - w0 * tl.y) * sw, (w2 * bl.y - w0 * tl.y) * sh, w0 * tl.y},
                                  {(w1 - w0) * sw, (w2 - w0) * sh, w0}};
    const auto m = [&forward](int r, int c) { return forward[r][c]; };
    const double det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                       m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                       m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    valid = std::isfinite(det) && std::abs(det) > 1.0e-12;
    if (!valid)
        return;
    const double k = 1.0 / det;
    inverse = {{{k * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)), k * (m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2)),
                 k * (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1))},
                {k * (m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2)), k * (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)),
                 k * (m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2))},
                {k * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0)), k * (m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)),
                 k * (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0))}}};
}

std::pair<std::int64_t, std::int64_t> AffineImageFill::Perspective::at(int x, int y) const
{
    // The pixel's centre, moved half a source pixel as for the affine map.
    const double px = x + 0.5, py = y + 0.5;
    const auto& a = inverse;
    const double w = a[2][0] * px + a[2][1] * py + a[2][2];
    const double u = (a[0][0] * px + a[0][1] * py + a[0][2]) / w - 0.5;
    const double v = (a[1][0] * px + a[1][1] * py + a[1][2]) / w - 0.5;
    // Far outside the picture every position reads its edge pixels: keep the fixed point in range.
    const auto fixed = [](double value)
    { return static_cast<std::int64_t>(std::llround(juce::jlimit(-1.0e6, 1.0e6, value) * one)); };
    return {fixed(u), fixed(v)};
}

void AffineImageFill::fill(juce::Image& target, const juce::Image& source,
                           const juce::AffineTransform& transform, const juce::EdgeTable& coverage, int alpha,
                           const VisibleBlocks* blocks, juce::Point<int> origin, bool vectorised)
{
    if (transform.isSingularity())
        return;
    draw(target, source, transform, nullptr, coverage, alpha, blocks, origin, vectorised);
}

void AffineImageFill::fillPerspective(juce::Image& target, const juce::Image& source,
                                      const Perspective& perspective, const juce::EdgeTable& coverage,
                                      int alpha, const VisibleBlocks* blocks, juce::Point<int> origin,
                                      bool vectorised)
{
    if (!perspective.valid)
        return;
    draw(target, source, {}, &perspective, coverage, alpha, blocks, origin, vectorised);
}

void AffineImageFill::draw(juce::Image& target, const juce::Image& source,
                           const juce::AffineTransform& transform, const Perspective* perspective,
                           const juce::EdgeTable& coverage, int alpha, const VisibleBlocks* blocks,
                           juce::Point<int> origin, bool vectorised)
{
    if (!handles(source, target))
        return;
    const juce::Image::BitmapData to(target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from(source, 0, 0, source.getWidth(), source.getHeight());
    if (from.pixelStride != 4 || (to.pixelStride != 3 && to.pixelStride != 4))
        return;
        // Each target pixel samples at its centre, moved half a source pixel so that the sample lies
        // between the four source pixels it weighs.
#if POMWICK_STAGE_SSSE3
    vectorised = vectorised && fourPixels::hasSsse3();
#else
    vectorised = false;
#endif
    const auto inverse = transform.inverted();
    const auto fixed = [](double value) { return static_cast<std::int64_t>(std::llround(value * one)); };
    const double a = inverse.mat00, b = inverse.mat01, c = inverse.mat02;
    const double d = inverse.mat10, e = inverse.mat11, f = inverse.mat12;
    const auto run = [&](auto tag)
    {
        using Target = std::remove_pointer_t<decltype(tag)>;
        Filler<Target> filler{
            {from.data, static_cast<std::size_t>(from.lineStride), from.width - 1, from.height - 1},
            vectorised,
            to.data,
            static_cast<std::size_t>(to.lineStride),
            juce::jlimit(0, 255, alpha) + 1,
            fixed(a),
            fixed(b),
            fixed(0.5 * a + 0.5 * b + c - 0.5),
            fixed(d),
            fixed(e),
            fixed(0.5 * d + 0.5 * e + f - 0.5),
            blocks != nullptr && blocks->columns() > 0 ? blocks : nullptr,
            origin,
            perspective};
        coverage.iterate(filler);
    };
    if (to.pixelStride == 3)
        run(static_cast<juce::PixelRGB*>(nullptr));
    else
        run(static_cast<juce::PixelARGB*>(nullptr));
}
} // namespace pomwick::stage
