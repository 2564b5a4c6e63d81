#include "ovk/files/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovk::files
{
namespace
{
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const auto written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
} // namespace

bool AtomicFileWriter::replace(const juce::File& target, const void* data, std::size_t size)
{
    if (target.getFullPathName().isEmpty() || (data == nullptr && size != 0))
        return false;
    const auto folder = target.getParentDirectory();
    const auto pattern =
        folder.getChildFile("." + target.getFileName() + ".XXXXXX").getFullPathName().toStdString();
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');

    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, static_cast<const char*>(data), size);
    // Readable like an ordinary user file rather than mkstemp's owner-only mode.
    ok = ok && ::fchmod(fd, 0644) == 0;
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(path.data(), target.getFullPathName().toRawUTF8()) == 0;
    if (!ok)
    {
        ::unlink(path.data());
        return false;
    }
    // Make the rename itself durable; the data is already safe, so a failure here changes nothing.
    if (const int dir = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
} // namespace ovk::files
