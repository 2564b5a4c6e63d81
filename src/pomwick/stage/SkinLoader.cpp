/*
 * Turns a skin manifest and its PNG files into a finished Snapshot. The checks sit in decode,
 * which sees files only through a Reader, so a folder on disk and the resources compiled into the
 * program go through the same steps: manifest fields, then file names, headers and pixel total,
 * then decoding in parallel. The folder route opens the directory once and reads relative to that
 * handle. The built-in route decodes once against an empty base, keeps the result for the whole
 * process, and fills the empty slots from the caller's base on each call.
 */
#include "pomwick/stage/SkinLoader.h"

#include "ovk/json/BoundedJson.h"
#include "pomwick/stage/PicturePack.h"
#include "pomwick/stage/PngPicture.h"

#include "PomwickSkinThanksgiving.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <mutex>
#include <vector>

namespace pomwick::skin
{
// The same word is compared in prepareBuiltIn and stageBuiltIn and set as builtInId, so they have
// to change together.
const char* const SkinLoader::openingSkin = "thanksgiving";

namespace
{
struct Slot
{
    const char* key;
    std::size_t image;
};
// The numbers index Snapshot::images. A manifest cannot name 2, 3, 10 or 11; decode fills 10 and
// 11 itself from the floor picture.
constexpr Slot slots[] = {{"back", 0}, {"floor", 1}, {"feet", 4},   {"body", 5},
                          {"wing", 6}, {"head", 7},  {"pencil", 8}, {"cloud", 9}};

// Closes a file handle on every path out.
struct Handle
{
    // -1 means nothing is open, which is also what a failed open returns, so the destructor skips
    // it. A Handle must not be copied, since both copies would close the same descriptor.
    int fd = -1;
    ~Handle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

juce::String SkinLoader::failure(const juce::String& reason)
{
    // The reason lands in the middle of a sentence, so callers pass a fragment without a capital
    // or a full stop.
    return "Could not load artwork skin: " + reason +
           ". Choose a valid version-1 or version-2 skin.json; current artwork is unchanged.";
}

int SkinLoader::slotIndex(const juce::String& key)
{
    for (const auto& slot : slots)
        if (key == slot.key)
            return static_cast<int>(slot.image);
    return -1;
}

bool SkinLoader::plainWord(const juce::var& value, int maximum, juce::String& out)
{
    if (!value.isString())
        return false;
    const juce::String text = value.toString();
    // Measured before trimming, so outer spaces count: a 12-letter title word with one space after
    // it is refused.
    if (text.length() > maximum)
        return false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        // Refuses the control ranges 0 to 31 and 127 to 159 and the Unicode line and paragraph
        // separators. This runs before the trim, so even a trailing line break fails instead of
        // being cut off.
        if (c < 32 || (c >= 127 && c <= 159) || c == 0x2028 || c == 0x2029)
            return false;
    }
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return false;
    out = trimmed;
    return true;
}

bool SkinLoader::simplePng(const juce::String& name)
{
    const int length = name.length();
    // The shortest name is one character plus ".png". The character list has no slash or
    // backslash, and the suffix is case-sensitive, so "a.PNG" is refused.
    return length >= 5 && length <= 128 && name.endsWith(".png") && !name.startsWith(".") &&
           !name.contains("..") &&
           name.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-. ");
}

bool SkinLoader::pngHeaderSize(const juce::MemoryBlock& bytes, int& width, int& height)
{
    static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr unsigned char chunk[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Signature (8), chunk length and type (8), IHDR data (13) and checksum (4) make 33 bytes, the
    // least a complete header needs.
    if (bytes.getSize() <= 32)
        return false;
    const auto* data = static_cast<const unsigned char*>(bytes.getData());
    if (std::memcmp(data, signature, 8) != 0 || std::memcmp(data + 8, chunk, 8) != 0)
        return false;
    const auto bigEndian = [data](std::size_t at)
    {
        // The bytes 0, 0, 4, 0 give 1024. The casts come before the shifts because a byte of 128
        // or more shifted by 24 would not fit a signed int.
        return static_cast<std::uint32_t>(data[at]) << 24 | static_cast<std::uint32_t>(data[at + 1]) << 16 |
               static_cast<std::uint32_t>(data[at + 2]) << 8 | static_cast<std::uint32_t>(data[at + 3]);
    };
    const auto w = bigEndian(16), h = bigEndian(20);
    // A value beyond the int range becomes -1, which decode then refuses as smaller than 1.
    width = w > 0x7fffffffu ? -1 : static_cast<int>(w);
    height = h > 0x7fffffffu ? -1 : static_cast<int>(h);
    return true;
}

bool SkinLoader::decode(const Reader& reader, const Snapshot& base, Snapshot& out, juce::String& message,
                        const Decoder& decoder)
{
    const auto fail = [&message](const char* reason)
    {
        message = failure(reason);
        return false;
    };
    juce::MemoryBlock manifestBytes;
    if (!reader("skin.json", manifestLimit, manifestBytes))
        return fail("manifest is unreadable, linked or too large");
    juce::var root;
    if (!ovk::json::BoundedJson::parse(manifestBytes.getData(), manifestBytes.getSize(), root))
        return fail("invalid JSON");

    auto* object = root.getDynamicObject();
    if (object == nullptr || !object->hasProperty("version") || !object->hasProperty("name") ||
        !object->hasProperty("assets"))
        return fail("unsupported manifest fields");
    const juce::var& version = root["version"];
    // Only a JSON integer passes; "1" as text or 1.0 does not.
    if (!(version.isInt() || version.isInt64()))
        return fail("unsupported manifest fields");
    const auto number = static_cast<juce::int64>(version);
    const bool hasTitle = object->hasProperty("titleWord");
    const int members = object->getProperties().size();
    // The three required names are known to be present, so the count alone rules out extra fields.
    // Version 1 with a titleWord has 4 members and fails; version 2 with an unknown field has one
    // more than expected and fails too.
    const bool fields = (number == 1 && members == 3) || (number == 2 && members == (hasTitle ? 4 : 3));
    if (!fields)
        return fail("unsupported manifest fields");

    // Starting from the base lets slots the manifest does not name keep their pictures.
    Snapshot staged = base;
    if (!plainWord(root["name"], 64, staged.name))
        return fail("invalid skin name");
    // Cleared so that a skin without a title word does not inherit the base's.
    staged.titleWord = {};
    if (hasTitle && !plainWord(root["titleWord"], 12, staged.titleWord))
        return fail("the title word must be 1 to 12 plain characters");

    auto* assets = root["assets"].getDynamicObject();
    if (assets == nullptr || assets->getProperties().size() < 1 || assets->getProperties().size() > 8)
        return fail("provide one to eight artwork slots");

    // Every slot is read and checked first; the pictures are then decoded side by side (decoding
    // them one after another was a large part of the time before the first frame).
    struct Picture
    {
        int index = -1, width = 0, height = 0;
        juce::String name;
        juce::MemoryBlock bytes;
    };
    std::vector<Picture> read;
    std::int64_t pixels = 0;
    for (const auto& member : assets->getProperties())
    {
        Picture picture;
        picture.index = slotIndex(member.name.toString());
        picture.name = member.value.toString();
        // The name is checked before the reader gets it, because the folder reader opens whatever
        // name it is given.
        if (picture.index < 0 || !member.value.isString() || !simplePng(member.value.toString()))
            return fail("unknown slot or unsafe PNG filename");
        if (!reader(member.value.toString(), pictureLimit, picture.bytes))
            return fail("PNG is unreadable, linked or too large");
        if (!pngHeaderSize(picture.bytes, picture.width, picture.height))
            return fail("invalid PNG header");
        if (picture.width < 1 || picture.height < 1 || picture.width > sideLimit ||
            picture.height > sideLimit)
            return fail("decoded artwork exceeds the pixel budget");
        // One 4096 by 4096 picture is 16777216 pixels, the whole budget, so any further picture
        // fails. The total comes from the headers, before memory is spent on decoding.
        pixels += static_cast<std::int64_t>(picture.width) * picture.height;
        if (pixels > pixelBudget)
            return fail("decoded artwork exceeds the pixel budget");
        read.push_back(std::move(picture));
    }
    std::vector<std::future<juce::Image>> decoding;
    decoding.reserve(read.size());
    // The tasks hold references into `read`, so it must not change until they finish. The decoder
    // is called from several threads at once and has to allow that.
    for (const auto& picture : read)
        decoding.push_back(std::async(
            std::launch::async, [&picture, &decoder]
            { return decoder ? decoder(picture.name, picture.bytes) : decodePng(picture.bytes); }));
    std::vector<juce::Image> decoded;
    decoded.reserve(read.size());
    // Collected in starting order, so decoded[i] belongs to read[i].
    for (auto& running : decoding)
        decoded.push_back(running.get());
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        const auto& argb = decoded[i];
        // The budget was counted from the header's size, so a picture that decodes to another size
        // is refused.
        if (!argb.isValid() || argb.getWidth() != read[i].width || argb.getHeight() != read[i].height)
            return fail("PNG could not be decoded");
        staged.images[static_cast<std::size_t>(read[i].index)] = argb;
        // The floor also serves as ground and fold strip; without a floor in the manifest, both
        // stay the base's.
        if (read[i].index == 1)
        {
            staged.images[Snapshot::groundImage] = argb;
            staged.images[Snapshot::foldImage] = argb;
        }
    }
    out = std::move(staged);
    message.clear();
    return true;
}

juce::Image SkinLoader::decodePng(const juce::MemoryBlock& bytes)
{
    return stage::decodePngStrictly(bytes.getData(), bytes.getSize(), sideLimit);
}

bool SkinLoader::readBounded(int folder, const char* name, std::size_t limit, juce::MemoryBlock& bytes)
{
    // O_NOFOLLOW makes the open fail when the name is a symbolic link. O_NONBLOCK keeps a named
    // pipe from blocking here before the file type is checked.
    Handle file{::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return false;
    struct stat info
    {
    };
    // Asks the open descriptor, not the name, so the checks apply to the very file that is read
    // below.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 1 ||
        static_cast<std::uint64_t>(info.st_size) > limit)
        return false;
    juce::MemoryBlock block(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    while (filled < block.getSize())
    {
        const auto got =
            ::read(file.fd, static_cast<char*>(block.getData()) + filled, block.getSize() - filled);
        // Zero means the file ended before its stated size. A short read is no failure; the loop
        // asks for the rest.
        if (got <= 0)
            return false;
        filled += static_cast<std::size_t>(got);
    }
    char extra = 0;
    if (::read(file.fd, &extra, 1) != 0) // the file grew while it was read
        return false;
    bytes = std::move(block);
    return true;
}

bool SkinLoader::stage(const juce::File& manifest, const Snapshot& base, Snapshot& out, juce::String& message)
{
    // decode asks for "skin.json" by name, so another chosen file would be silently ignored in
    // favour of that one.
    if (manifest.getFileName() != "skin.json")
    {
        message = failure("select skin.json");
        return false;
    }
    // Later opens are relative to this handle, so all files come from one directory even if its
    // path is renamed meanwhile. It stays open until decode has returned.
    Handle folder{::open(manifest.getParentDirectory().getFullPathName().toRawUTF8(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd < 0)
    {
        message = failure("folder could not be opened");
        return false;
    }
    const int fd = folder.fd;
    return decode([fd](const juce::String& name, std::size_t limit, juce::MemoryBlock& bytes)
                  { return readBounded(fd, name.toRawUTF8(), limit, bytes); },
                  base, out, message);
}

namespace
{
// The built-in skin read and decoded, or why it could not be.
struct BuiltIn
{
    bool decoded = false;
    Snapshot snapshot;
    juce::String message;
};

BuiltIn decodeThanksgiving()
{
    const auto reader = [](const juce::String& name, std::size_t limit, juce::MemoryBlock& bytes)
    {
        for (int i = 0; i < PomwickSkinThanksgiving::namedResourceListSize; ++i)
        {
            const char* identifier = PomwickSkinThanksgiving::namedResourceList[i];
            // The resource list holds identifiers, while a manifest uses file names, so the
            // original name is what has to match.
            if (name != PomwickSkinThanksgiving::getNamedResourceOriginalFilename(identifier))
                continue;
            int size = 0;
            const char* data = PomwickSkinThanksgiving::getNamedResource(identifier, size);
            if (data == nullptr || size <= 0 || static_cast<std::size_t>(size) > limit)
                return false;
            bytes.replaceAll(data, static_cast<std::size_t>(size));
            return true;
        }
        return false;
    };
    // Its pictures were decoded when the program was built; the files are still read and checked.
    const auto unpacked = [](const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto picture =
            stage::PicturePack::find(pomwick::compiledPictures(), ("thanksgiving/" + name).toStdString());
        // A picture missing from the pack is decoded from its PNG bytes instead.
        return picture.isValid() ? picture : SkinLoader::decodePng(bytes);
    };
    BuiltIn result;
    // With an empty base, slots the skin does not name stay invalid, which is how stageBuiltIn
    // recognises them.
    result.decoded = SkinLoader::decode(reader, {}, result.snapshot, result.message, unpacked);
    result.snapshot.builtInId = "thanksgiving";
    return result;
}

// The built-in skin is decoded once per process (its pictures are never changed in place), on the
// thread that asks first: `prepareBuiltIn` asks from a thread of its own.
std::shared_future<BuiltIn> thanksgiving(std::launch policy)
{
    static std::mutex mutex;
    static std::shared_future<BuiltIn> decoding;
    const std::lock_guard lock(mutex);
    // Only the first call's policy counts. The lock covers creating the future, not the decoding:
    // a deferred one runs in the first get(). A failed result is kept as well, so later calls
    // report the same message.
    if (!decoding.valid())
        decoding = std::async(policy, decodeThanksgiving).share();
    return decoding;
}
} // namespace

void SkinLoader::prepareBuiltIn(const juce::String& id)
{
    // Dropping the returned future does not wait for the thread, because the static copy still
    // holds the shared state.
    if (id == "thanksgiving")
        thanksgiving(std::launch::async);
}

bool SkinLoader::stageBuiltIn(const juce::String& id, const Snapshot& base, Snapshot& out,
                              juce::String& message)
{
    if (id != "thanksgiving")
    {
        message = "That built-in artwork is not in this version.";
        return false;
    }
    // Waits if prepareBuiltIn has already started the work, otherwise decodes on this thread. The
    // reference stays valid because the static future owns the result.
    const auto& builtIn = thanksgiving(std::launch::deferred).get();
    if (!builtIn.decoded)
    {
        message = builtIn.message;
        return false;
    }
    // The slots the skin leaves empty keep the base's pictures.
    Snapshot staged = builtIn.snapshot;
    // Fills a copy, so the kept result retains its empty slots and a later call can use a
    // different base.
    for (std::size_t i = 0; i < Snapshot::imageCount; ++i)
        if (!staged.images[i].isValid())
            staged.images[i] = base.images[i];
    out = std::move(staged);
    message.clear();
    return true;
}
} // namespace pomwick::skin
