#include "pomwick/library/IdentityScan.h"

#include "ovk/adapters/JucePresetJsonCodec.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pomwick::presets
{
namespace
{
using Codec = ovk::adapters::JucePresetJsonCodec;

constexpr std::string_view stateKey = "state_blob_b64";
// Three zero bytes: a state the codec accepts, standing in for the one that is not read.
constexpr std::string_view standIn = "AAAA";

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::uint64_t revision(const struct stat& info)
{
    // Any change of size, time or file gives another number.
    auto mix = [](std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001B3ull; };
    std::uint64_t h = 0xCBF29CE484222325ull;
    h = mix(h, static_cast<std::uint64_t>(info.st_size));
    h = mix(h, static_cast<std::uint64_t>(info.st_mtim.tv_sec));
    h = mix(h, static_cast<std::uint64_t>(info.st_mtim.tv_nsec));
    h = mix(h, static_cast<std::uint64_t>(info.st_ino));
    h = mix(h, static_cast<std::uint64_t>(info.st_dev));
    return h == 0 ? 1 : h;
}

bool readAt(int fd, std::byte* into, std::size_t bytes, off_t at)
{
    while (bytes > 0)
    {
        const auto n = ::pread(fd, into, bytes, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        into += n;
        bytes -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

std::optional<ovk::preset::PresetRecord> decode(std::vector<std::byte> bytes)
{
    ovk::preset::PresetEncodedDocument encoded;
    encoded.bytes = std::move(bytes);
    auto decoded = Codec{}.decode(encoded);
    if (!decoded.succeeded() || decoded.value.state.bytes.empty())
        return std::nullopt;
    decoded.value.state.bytes = {};
    return std::move(decoded.value);
}

// Where the head's top-level "state_blob_b64" text opens (its quote), when that text runs on past the
// head; nothing when the head does not end inside it.
std::optional<std::size_t> openStateText(const std::vector<std::byte>& head)
{
    const auto* c = reinterpret_cast<const char*>(head.data());
    const auto n = head.size();
    int depth = 0;
    bool afterColon = false;
    std::string_view lastText, key;
    for (std::size_t i = 0; i < n; ++i)
    {
        switch (c[i])
        {
        case '"':
        {
            // The closing quote: the next one not escaped by an odd run of backslashes.
            auto j = i + 1;
            for (;;)
            {
                const auto* quote = static_cast<const char*>(std::memchr(c + j, '"', n - j));
                if (quote == nullptr)
                {
                    j = n;
                    break;
                }
                j = static_cast<std::size_t>(quote - c);
                std::size_t escapes = 0;
                while (j - escapes > i + 1 && c[j - 1 - escapes] == '\\')
                    ++escapes;
                if (escapes % 2 == 0)
                    break;
                ++j;
            }
            const bool stateValue = depth == 1 && afterColon && key == stateKey;
            if (j >= n)
                return stateValue ? std::optional(i) : std::nullopt;
            if (stateValue)
                return std::nullopt; // a state that ends in the head: not the shape this reads
            if (depth == 1 && !afterColon)
                lastText = std::string_view(c + i + 1, j - i - 1);
            afterColon = false;
            i = j;
            break;
        }
        case '{':
        case '[':
            ++depth;
            afterColon = false;
            break;
        case '}':
        case ']':
            --depth;
            afterColon = false;
            break;
        case ':':
            if (depth == 1)
                key = lastText;
            afterColon = true;
            break;
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            break;
        default:
            afterColon = false;
            break;
        }
    }
    return std::nullopt;
}

bool base64Character(std::byte b)
{
    static const auto table = []
    {
        std::array<bool, 256> t{};
        for (const char c :
             std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="))
            t[static_cast<unsigned char>(c)] = true;
        return t;
    }();
    return table[static_cast<std::size_t>(b)];
}

std::optional<ovk::preset::PresetRecord> readWhole(int fd, std::size_t size)
{
    std::vector<std::byte> bytes(size);
    if (!readAt(fd, bytes.data(), size, 0))
        return std::nullopt;
    return decode(std::move(bytes));
}

// The head up to the state text's quote, the stand-in, and the tail from the quote that closes it.
std::optional<ovk::preset::PresetRecord> readAround(int fd, std::size_t size)
{
    std::vector<std::byte> head(IdentityScan::headBytes);
    if (!readAt(fd, head.data(), head.size(), 0))
        return std::nullopt;
    const auto open = openStateText(head);
    if (!open)
        return std::nullopt;
    std::vector<std::byte> tail(IdentityScan::tailBytes);
    const auto tailStart = size - tail.size();
    if (!readAt(fd, tail.data(), tail.size(), static_cast<off_t>(tailStart)))
        return std::nullopt;
    // What is seen of the state text must be base64: the rest is checked when the preset is loaded.
    if (!std::all_of(head.begin() + static_cast<std::ptrdiff_t>(*open) + 1, head.end(), base64Character))
        return std::nullopt;
    std::size_t close = 0;
    while (close < tail.size() && base64Character(tail[close]))
        ++close;
    const auto stateLength = tailStart + close - (*open + 1);
    if (close == tail.size() || static_cast<char>(tail[close]) != '"' || stateLength % 4 != 0)
        return std::nullopt;

    std::vector<std::byte> spliced(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(*open) + 1);
    for (const char ch : standIn)
        spliced.push_back(static_cast<std::byte>(ch));
    spliced.insert(spliced.end(), tail.begin() + static_cast<std::ptrdiff_t>(close), tail.end());
    return decode(std::move(spliced));
}
} // namespace

std::optional<ListedDocument> IdentityScan::read(const juce::File& file)
{
    // Non-blocking, so a FIFO with no writer does not hold the scan; it is skipped below anyway.
    Descriptor d{::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat info
    {
    };
    if (d.fd < 0 || ::fstat(d.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 1 ||
        static_cast<std::uint64_t>(info.st_size) > Codec::largestDocument)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(info.st_size);
    auto record = size > wholeUpTo ? readAround(d.fd, size) : std::nullopt;
    if (!record)
        record = readWhole(d.fd, size);
    if (!record)
        return std::nullopt;
    return ListedDocument{std::move(*record), revision(info)};
}

std::uint64_t IdentityScan::revisionOf(const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;
    return revision(info);
}
} // namespace pomwick::presets
