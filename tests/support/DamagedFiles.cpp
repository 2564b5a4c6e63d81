/*
 * Builds a table of ways to spoil a settings file, each a function that takes a path and the good
 * text and leaves the result at that path. Damage to the content alone is a string function
 * wrapped by writing(), which stores its result through writeBytes(); the FIFO and the symbolic
 * link are made by their own lambdas. Nothing touches the disk until a caller runs an entry's
 * `make`.
 */
#include "pomwick_test/DamagedFiles.h"

#include <fstream>
#include <random>
#include <sys/stat.h>

namespace pomwick::test
{
namespace
{
// The length is rounded down to whole bytes: 250 bytes cut at 90 % keep 225.
std::string cut(const std::string& good, int percent)
{
    return good.substr(0, good.size() * static_cast<std::size_t>(percent) / 100);
}

// Overwrites up to 16 bytes from one third of the way in, keeping the length: 300 bytes lose 100
// to 115, while 10 bytes lose 3 to 9 because the loop also stops at the end.
std::string withNulsInside(std::string good)
{
    for (std::size_t i = good.size() / 3; i < good.size() / 3 + 16 && i < good.size(); ++i)
        good[i] = '\0';
    return good;
}

std::string withRootRenamed(std::string good)
{
    // Both tags are renamed, so the XML stays well formed and only the root's name is wrong.
    // Dropping the 10 letters of PROPERTIES from the tag leaves "<" or "</" to put before the new
    // name.
    for (const std::string tag : {"<PROPERTIES", "</PROPERTIES"})
        if (const auto at = good.find(tag); at != std::string::npos)
            good.replace(at, tag.size(), tag.substr(0, tag.size() - 10) + "PREFERENCES");
    return good;
}

std::string randomBytes(std::size_t size)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937_64 random(62);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

using Make = std::function<void(const std::filesystem::path&, const std::string&)>;

// `damage` is captured by value because the returned function outlives this call.
Make writing(std::function<std::string(const std::string&)> damage)
{
    return [damage](const std::filesystem::path& at, const std::string& good)
    { writeBytes(at, damage(good)); };
}
} // namespace

std::string deeplyNestedProperties(int levels)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"nested\">";
    // Each level takes 7 bytes, 3 to open and 4 to close, so 200,000 levels need about 1.4 MB.
    text.reserve(text.size() + static_cast<std::size_t>(levels) * 7 + 40);
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text + "</VALUE></PROPERTIES>\n";
}

std::vector<DamagedFile> damagedFiles()
{
    using Kind = DamagedFile::Kind;
    return {
        {"garbage", Kind::unreadable,
         writing([](const std::string&) { return std::string("not settings at all {"); })},
        {"cut at 90 %", Kind::unreadable, writing([](const std::string& good) { return cut(good, 90); })},
        {"cut at 50 %", Kind::unreadable, writing([](const std::string& good) { return cut(good, 50); })},
        {"NUL bytes inside", Kind::unreadable, writing(withNulsInside)},
        {"root tag renamed", Kind::unreadable, writing(withRootRenamed)},
        {"200,000-deep nesting", Kind::unreadable,
         writing([](const std::string&) { return deeplyNestedProperties(200000); })},
        {"20 MB of random bytes", Kind::unreadable,
         writing([](const std::string&) { return randomBytes(20 * 1000 * 1000); })},
        {"FIFO", Kind::special,
         [](const std::filesystem::path& at, const std::string&)
         {
             // mkfifo fails on a path that exists, and the folder may not be there yet, since this
             // entry does not go through writeBytes().
             std::filesystem::remove(at);
             std::filesystem::create_directories(at.parent_path());
             ::mkfifo(at.c_str(), 0600);
         }},
        {"symbolic link", Kind::readable,
         [](const std::filesystem::path& at, const std::string& good)
         {
             // The good text lives in a subfolder under the same file name, and writing it there
             // also creates the folder that will hold the link.
             const auto target = at.parent_path() / "linked" / at.filename();
             writeBytes(target, good);
             std::filesystem::remove(at);
             std::filesystem::create_symlink(target, at);
         }},
    };
}

// Gives an empty string when the size cannot be read, so a missing file and an empty one look the
// same to the caller.
std::string fileBytes(const std::filesystem::path& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return {};
    std::string bytes(size, '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
    return bytes;
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    // Removing the old entry first makes this a new regular file. Otherwise a symbolic link would
    // be written through to its target, and opening a FIFO would wait for a reader.
    std::filesystem::remove(file);
    std::ofstream(file, std::ios::binary) << bytes;
}
} // namespace pomwick::test
