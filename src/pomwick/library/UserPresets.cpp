/*
 * Reads and writes preset files in a two-level folder tree. list, existingName and save all start
 * from scan, which visits the root and its direct subfolders, drops files it cannot accept, keeps
 * one copy per preset id and orders the rest by name. save then asks savedNamed whether a scanned
 * document already has the name, and either replaces that file or writes a new one. readState
 * takes no part in scanning: it decodes one whole file and compares it with the entry it was
 * listed as.
 */
#include "pomwick/library/UserPresets.h"

#include "pomwick/library/IdentityScan.h"

#include "ovk/adapters/JucePresetJsonCodec.h"
#include "ovk/files/AtomicFileWriter.h"
#include "ovk/files/FolderEntries.h"
#include "ovk/files/InputFile.h"
#include "ovk/preset/PresetText.h"
#include "ovk/preset/PresetUuid.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include <sys/stat.h>

namespace pomwick::presets
{
namespace
{
using Codec = ovk::adapters::JucePresetJsonCodec;

constexpr const char* badName = "Give the preset a name of 1 to 64 characters.";
constexpr const char* fileNameTooLong = "That name is too long for a file. Use a shorter name.";
constexpr const char* soundTooLarge =
    "This sound is too large for a preset. Use Save sound as... to keep it as a file.";
constexpr const char* inTheWay =
    "Another file is in the way in your presets folder. Choose another name, or move that file.";
constexpr const char* savingFailed =
    "Saving failed. Check that your Library folder is writable and try again.";

// An accepted file and its identity; its state is not kept.
struct Document
{
    juce::File file;
    ovk::preset::PresetRecord record;
    std::uint64_t revision = 0;
};

juce::String text(const std::string& utf8)
{
    return juce::String::fromUTF8(utf8.data(), static_cast<int>(utf8.size()));
}

std::string utf8(const juce::String& s)
{
    return s.toStdString();
}

// Serves both file naming and name matching, so two names that reduce to the same segment count as
// the same preset.
juce::String segmentOf(const juce::String& name)
{
    return text(ovk::preset::safePresetPathSegment(utf8(name), "Untitled"));
}

// A file that cannot be read or carries another plugin id gives nothing, so neither listing nor
// name matching sees it; a save aimed at its path is stopped by occupied instead.
std::optional<Document> readDocument(const juce::File& file)
{
    auto listed = IdentityScan::read(file);
    if (!listed || listed->record.metadata.identity.pluginId != UserPresets::pluginId)
        return std::nullopt;
    return Document{file, std::move(listed->record), listed->revision};
}

// The path save would choose for a new preset with this category and name. scan compares real
// paths with it to tell the main copy from stray ones.
juce::File canonicalFile(const juce::File& root, const ovk::preset::PresetRecord& record)
{
    const auto& identity = record.metadata.identity;
    return root.getChildFile(text(identity.category))
        .getChildFile(segmentOf(text(identity.name)) + UserPresets::suffix);
}

// Accepted documents, the canonical copy of every preset id first, sorted by name.
std::vector<Document> scan(const juce::File& root)
{
    std::vector<Document> documents;
    if (!root.isDirectory())
        return documents;

    auto folders = ovk::files::folderEntries(root, ovk::files::EntryKind::folders);
    // The root itself goes first, so presets lying loose in it are found too; folders inside the
    // category folders are not entered.
    folders.insert(folders.begin(), root);
    bool full = false;
    for (const auto& folder : folders)
    {
        for (const auto& file : ovk::files::folderEntries(folder, ovk::files::EntryKind::files))
        {
            if (!file.getFileName().endsWithIgnoreCase(UserPresets::suffix))
                continue;
            // The cap counts accepted documents, not files seen, and is tested before the next
            // file is read. The flag carries the stop out to the folder loop, as break leaves the
            // inner loop only.
            if (documents.size() == UserPresets::mostDocuments)
            {
                full = true;
                break;
            }
            if (auto document = readDocument(file))
                documents.push_back(std::move(*document));
        }
        if (full)
            break;
    }

    // The keys are made once: the sort compares them many times.
    struct Key
    {
        bool canonical;
        juce::String path;
    };
    std::vector<std::pair<Key, std::size_t>> order;
    order.reserve(documents.size());
    for (std::size_t i = 0; i < documents.size(); ++i)
    {
        auto path = documents[i].file.getFullPathName();
        // Case is ignored, so a file whose path differs from the expected one in letter case alone
        // still ranks as canonical.
        const bool canonical =
            path.equalsIgnoreCase(canonicalFile(root, documents[i].record).getFullPathName());
        order.push_back({{canonical, std::move(path)}, i});
    }
    // This order decides which duplicate survives, whatever order the folders were read in. If
    // "Bell copy.ovpreset.json" and "Bell.ovpreset.json" share an id and the name Bell, the path
    // alone would put the copy first, since a space sorts before a dot; the canonical flag lets
    // "Bell.ovpreset.json" win.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b)
                     {
                         if (a.first.canonical != b.first.canonical)
                             return a.first.canonical;
                         return a.first.path.compare(b.first.path) < 0;
                     });

    std::vector<Document> unique;
    std::vector<juce::String> names, paths;
    std::unordered_set<std::string> seen;
    // insert reports true only for the first sight of an id, so the best-ranked copy is kept. The
    // name is taken before the document is moved from.
    for (const auto& [key, i] : order)
        if (seen.insert(documents[i].record.metadata.identity.presetId).second)
        {
            names.push_back(text(documents[i].record.metadata.identity.name));
            paths.push_back(key.path);
            unique.push_back(std::move(documents[i]));
        }

    // Indices are sorted rather than documents, because names and paths run parallel to unique and
    // must keep matching it during the sort.
    std::vector<std::size_t> byName(unique.size());
    for (std::size_t i = 0; i < byName.size(); ++i)
        byName[i] = i;
    std::stable_sort(byName.begin(), byName.end(),
                     [&](std::size_t a, std::size_t b)
                     {
                         // Natural order puts "Pad 2" before "Pad 10". Equal names fall back to
                         // the path, which keeps the list order stable between scans.
                         const auto sorted = names[a].compareNatural(names[b], false);
                         if (sorted != 0)
                             return sorted < 0;
                         return paths[a].compare(paths[b]) < 0;
                     });
    std::vector<Document> result;
    result.reserve(unique.size());
    for (const auto i : byName)
        result.push_back(std::move(unique[i]));
    return result;
}

// Compares reduced, lower-case names within the saved category, so "bell" finds "Bell"; the first
// match in list order wins. The result points into the given vector, which must outlive it.
const Document* savedNamed(const std::vector<Document>& documents, const juce::String& name)
{
    const auto wanted = segmentOf(name.trim()).toLowerCase();
    for (const auto& d : documents)
        if (d.record.metadata.identity.category == UserPresets::savedCategory &&
            segmentOf(text(d.record.metadata.identity.name)).toLowerCase() == wanted)
            return &d;
    return nullptr;
}

// Anything at all at the path, a dangling link included.
bool occupied(const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0;
}
} // namespace

std::vector<SoundPreset> UserPresets::list() const
{
    std::vector<SoundPreset> presets;
    for (const auto& d : scan(root))
    {
        const auto& identity = d.record.metadata.identity;
        SoundPreset p;
        p.presetId = text(identity.presetId);
        p.name = text(identity.name);
        p.category = text(identity.category);
        p.sortOrder = 0;
        p.file = d.file;
        p.revision = d.revision;
        presets.push_back(std::move(p));
    }
    return presets;
}

std::optional<juce::MemoryBlock> UserPresets::readState(const SoundPreset& listed)
{
    juce::MemoryBlock bytes;
    if (!ovk::files::InputFile::read(listed.file, static_cast<std::int64_t>(Codec::largestDocument), bytes)
             .succeeded() ||
        bytes.getSize() == 0)
        return std::nullopt;
    ovk::preset::PresetEncodedDocument encoded;
    const auto* first = static_cast<const std::byte*>(bytes.getData());
    encoded.bytes.assign(first, first + bytes.getSize());
    const auto decoded = Codec{}.decode(encoded);
    if (!decoded.succeeded())
        return std::nullopt;
    const auto& identity = decoded.value.metadata.identity;
    // The file must still be the preset that was listed, not another one saved over it since.
    if (identity.pluginId != pluginId || text(identity.presetId) != listed.presetId ||
        text(identity.name) != listed.name || decoded.value.state.bytes.empty())
        return std::nullopt;
    // The block copies the bytes, so the result does not depend on the decoded document, which
    // ends with this call.
    return juce::MemoryBlock(decoded.value.state.bytes.data(), decoded.value.state.bytes.size());
}

juce::String UserPresets::existingName(const juce::String& name) const
{
    const auto documents = scan(root);
    const auto* match = savedNamed(documents, name);
    return match != nullptr ? text(match->record.metadata.identity.name) : juce::String();
}

// The checks that need no disk come first, then the scan, then encoding; folders and files are
// touched last, so a refused name or sound leaves the disk as it was.
juce::String UserPresets::save(const juce::String& name, const juce::MemoryBlock& state) const
{
    const auto trimmed = text(ovk::preset::trimmedPresetText(utf8(name)));
    if (trimmed.isEmpty() || trimmed.length() > longestName)
        return badName;
    const auto fileName = segmentOf(trimmed) + suffix;
    // The name limit counts characters, this one UTF-8 bytes including the suffix. A segment of 64
    // three-byte characters passes the first, but takes 192 + 14 = 206 bytes and is refused here.
    if (fileName.getNumBytesAsUTF8() > longestFileName)
        return fileNameTooLong;
    if (state.getSize() == 0 || state.getSize() > Codec::largestState)
        return soundTooLarge;

    const auto documents = scan(root);
    ovk::preset::PresetRecord record;
    auto& m = record.metadata;
    m.identity = {ovk::preset::generateUuidV4(), pluginId, utf8(trimmed), savedCategory};
    m.source = ovk::preset::PresetSource::user;
    auto target = root.getChildFile(savedCategory).getChildFile(fileName);
    // Replacing keeps the stored metadata, so the preset id and the original spelling survive:
    // saving as "bell" over "Bell" leaves it named "Bell". The file is rewritten where it was
    // found, even if that is not its canonical path.
    if (const auto* match = savedNamed(documents, trimmed))
    {
        m = match->record.metadata;
        target = match->file;
    }
    else if (occupied(target))
        return inTheWay;

    record.state = ovk::preset::PresetStateBytes(state.getData(), state.getSize());
    const auto encoded = Codec{}.encode(record);
    // The next scan would skip a document over the size limit, so none is written.
    if (encoded.message == Codec::documentTooLarge)
        return soundTooLarge;
    if (!encoded.succeeded() || encoded.value.bytes.empty())
        return savingFailed;
    // createDirectory also succeeds when the folder already exists, so it can run before each
    // write.
    if (!target.getParentDirectory().createDirectory())
        return savingFailed;
    if (!ovk::files::AtomicFileWriter::replace(target, encoded.value.bytes.data(), encoded.value.bytes.size())
             .succeeded())
        return savingFailed;
    return {};
}
} // namespace pomwick::presets
