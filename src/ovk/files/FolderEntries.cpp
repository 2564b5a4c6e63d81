/*
 * Lists the entries of one kind in a folder, in the order readdir gives them; a folder that cannot
 * be opened yields an empty list.
 */
#include "ovk/files/FolderEntries.h"

#include "ovk/files/StrictUtf8.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace ovk::files
{
std::vector<juce::File> folderEntries(const juce::File& folder, EntryKind kind)
{
    std::vector<juce::File> entries;
    const auto path = folder.getFullPathName();
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.toRawUTF8()), &::closedir);
    if (dir == nullptr)
        return entries;
    while (const auto* entry = ::readdir(dir.get()))
    {
        const char* name = entry->d_name;
        const auto length = std::strlen(name);
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || !isStrictUtf8(name, length))
            continue;
        const auto child = folder.getChildFile(juce::String::fromUTF8(name, static_cast<int>(length)));
        struct stat info
        {
        };
        // stat follows links, so a link to a folder counts as a folder, while a dangling link
        // fails and is skipped.
        if (::stat(child.getFullPathName().toRawUTF8(), &info) != 0)
            continue;
        // For a kind other than folders, whatever is not a directory matches, devices and FIFOs
        // included.
        if (S_ISDIR(info.st_mode) == (kind == EntryKind::folders))
            entries.push_back(child);
    }
    return entries;
}
} // namespace ovk::files
