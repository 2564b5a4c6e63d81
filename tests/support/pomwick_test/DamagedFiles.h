#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pomwick::test
{
// The ways a careless or hostile user leaves a settings file (a properties document) damaged, each
// made from the file's good text. Shared by the tests of the settings reader, the editor preferences
// and the application.
struct DamagedFile
{
    enum class Kind
    {
        unreadable, // a regular file that cannot be read as settings: kept aside, byte for byte
        special,    // not a regular file (a FIFO): left where it is, never written over
        readable,   // read through (a symbolic link to the good file)
    };

    std::string name;
    Kind kind;
    std::function<void(const std::filesystem::path& at, const std::string& good)> make;
};

std::vector<DamagedFile> damagedFiles();

// A properties document of one value whose XML nests `levels` elements deep.
std::string deeplyNestedProperties(int levels);

std::string fileBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);
} // namespace pomwick::test
