// The user preset folder as the application scans it, filled from the bytes: documents separated by
// a zero byte, each a relative path up to its first line break and the file's content after it
// (folders are made as the path names them; "." and ".." are dropped). Whatever the folder holds,
// the list has one preset per preset id, sorted by name, each with a name and a state; a save either
// gives its sentence and changes nothing listed, or adds the preset and keeps every other one. The
// save replaces the first listed preset or, when none is listed, takes the name a person might type:
// the first file's name (without the preset suffix).
#include "FuzzFiles.h"
#include "ovk/files/StrictUtf8.h"
#include "pomwick/library/UserPresets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>

namespace
{
using pomwick::presets::SoundPreset;
using pomwick::presets::UserPresets;

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

constexpr std::size_t mostFiles = 24;
constexpr int deepestPath = 3;

// One path segment as a file name: strict UTF-8 without '/', at most 120 bytes; empty when unusable.
// JUCE's own check lets an overlong '/' through, which its paths then read as a slash: such a name
// made a file outside the folder.
juce::String segment(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > 120 || bytes == "." || bytes == ".." ||
        !ovk::files::isStrictUtf8(bytes.data(), bytes.size()))
        return {};
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

// Fills the folder; returns the first file's name, the preset suffix dropped.
juce::String fill(const juce::File& root, std::string_view input)
{
    juce::String firstName;
    std::size_t files = 0;
    while (!input.empty() && files < mostFiles)
    {
        const auto end = std::min(input.find('\0'), input.size());
        auto part = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        const auto lineEnd = std::min(part.find('\n'), part.size());
        auto path = part.substr(0, lineEnd);
        const auto content = part.substr(std::min(lineEnd + 1, part.size()));

        auto file = root;
        int depth = 0;
        while (!path.empty() && depth < deepestPath)
        {
            const auto slash = std::min(path.find('/'), path.size());
            if (const auto name = segment(path.substr(0, slash)); name.isNotEmpty())
            {
                file = file.getChildFile(name);
                ++depth;
            }
            path.remove_prefix(std::min(slash + 1, path.size()));
        }
        if (depth == 0)
            file = root.getChildFile("p" + juce::String(files) + UserPresets::suffix);
        if (files == 0)
            firstName = file.getFileName().upToLastOccurrenceOf(UserPresets::suffix, false, true);
        // A name already taken by a folder (or a file where a folder is wanted) is left as it is.
        if (file.getParentDirectory().createDirectory() && !file.isDirectory())
            pomwick::fuzz::writeWhole(file, content.data(), content.size());
        ++files;
    }
    return firstName;
}

std::set<juce::String> idsOf(const std::vector<SoundPreset>& presets)
{
    std::set<juce::String> ids;
    for (const auto& p : presets)
        ids.insert(p.presetId);
    return ids;
}

void check(const std::vector<SoundPreset>& presets)
{
    if (idsOf(presets).size() != presets.size())
        fail("Two listed presets share a preset id.");
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        if (presets[i].name.isEmpty() || presets[i].state.getSize() != 0 || presets[i].sortOrder != 0)
            fail("A listed preset has no name, or holds its state before it is loaded.");
        // Loading reads the whole document again and checks it; a refusal is a value.
        if (const auto state = UserPresets::readState(presets[i]); state && state->getSize() == 0)
            fail("A listed preset loaded an empty state.");
        if (i > 0 && presets[i - 1].name.compareNatural(presets[i].name, false) > 0)
            fail("The list is not in name order.");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto root = pomwick::fuzz::scratchFolder().getChildFile("User");
    std::error_code error;
    std::filesystem::remove_all(root.getFullPathName().toStdString(), error);
    if (error || !root.createDirectory())
        fail("The preset folder could not be made afresh.");
    const auto typed = fill(root, {reinterpret_cast<const char*>(data), size});

    const UserPresets presets(root);
    const auto listed = presets.list();
    check(listed);
    for (const auto& p : listed)
        if (p.category == UserPresets::savedCategory && presets.existingName(p.name).isEmpty())
            fail("A saved sound in the list is not found by its name.");

    const auto name = !listed.empty()      ? listed.front().name
                      : typed.isNotEmpty() ? typed
                                           : juce::String("Fuzzed");
    const juce::MemoryBlock state("state", 5);
    const auto sentence = presets.save(name, state);
    const auto after = presets.list();
    check(after);
    const auto before = idsOf(listed), now = idsOf(after);
    if (sentence.isNotEmpty())
    {
        if (now != before)
            fail("A failed save changed the list.");
        return 0;
    }
    for (const auto& id : before)
        if (now.count(id) == 0)
            fail("A save lost another preset.");
    bool found = false;
    for (const auto& p : after)
        found = found || (p.category == UserPresets::savedCategory && UserPresets::readState(p) == state &&
                          presets.existingName(name).isNotEmpty());
    if (!found)
        fail("A saved preset is not listed.");
    return 0;
}
