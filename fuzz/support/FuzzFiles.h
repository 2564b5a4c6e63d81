#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace pomwick::fuzz
{
// Writes the bytes as the file's whole content, an empty file included (JUCE's replaceWithData
// deletes the file for no bytes). False when the file cannot be written.
inline bool writeWhole(const juce::File& file, const void* data, std::size_t size)
{
    std::ofstream out(file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out.flush());
}

// The folder a target keeps its files in: made once per process and removed when it ends. It lies
// in memory (/dev/shm) where the system has one, so the loaders' writes and their syncs to disk
// cost no disk time; elsewhere in /tmp.
inline const juce::File& scratchFolder()
{
    struct Folder
    {
        Folder()
        {
            for (const char* base : {"/dev/shm", "/tmp"})
            {
                std::string pattern = std::string(base) + "/pomwick-fuzz-XXXXXX";
                if (::mkdtemp(pattern.data()) != nullptr)
                {
                    path = pattern;
                    return;
                }
            }
            std::fprintf(stderr, "No temporary folder.\n");
            std::abort();
        }
        ~Folder()
        {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
        std::string path;
    };
    static const Folder made;
    static const juce::File folder(made.path);
    return folder;
}
} // namespace pomwick::fuzz
