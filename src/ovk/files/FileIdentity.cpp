/*
 * Compares the paths first, then uses stat, which follows links; if either stat fails, the files
 * count as different.
 */
#include "ovk/files/FileIdentity.h"

#include <sys/stat.h>

namespace ovk::files
{
bool FileIdentity::same(const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;
    struct stat first
    {
    }, second{};
    if (::stat(a.getFullPathName().toRawUTF8(), &first) != 0 ||
        ::stat(b.getFullPathName().toRawUTF8(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
} // namespace ovk::files
