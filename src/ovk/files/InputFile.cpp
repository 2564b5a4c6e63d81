/*
 * Opens the file first and then checks the open descriptor rather than the path, so the checks and
 * the read concern the same file even if the path is replaced meanwhile. Type and size are settled
 * before the block is sized. A failure comes back as a code and a sentence naming the path.
 */
#include "ovk/files/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovk::files
{
FileResult InputFile::read(const juce::File& file, std::int64_t maxBytes, juce::MemoryBlock& into)
{
    const auto path = file.getFullPathName();
    const auto failure = [&](FileResult::Code code, const juce::String& why) {
        return FileResult{code, "Could not read " + path + ": " + why + "."};
    };
    // Non-blocking, so opening a FIFO with no writer does not wait; a FIFO is refused below anyway.
    const int descriptor = ::open(path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return failure(FileResult::Code::cannotOpen, juce::String::fromUTF8(std::strerror(errno)));
    // Every return after the open closes the descriptor here, once the failure text has been built
    // from errno.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{descriptor};

    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0)
        return failure(FileResult::Code::cannotOpen, juce::String::fromUTF8(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return failure(FileResult::Code::notRegular, "it is not a regular file");
    if (info.st_size > maxBytes)
        return failure(FileResult::Code::tooLarge,
                       "it is larger than " + juce::File::descriptionOfSizeInBytes(maxBytes));

    // The size is fixed here, so bytes appended to the file later are not read and the limit
    // holds.
    into.setSize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // One call may return fewer bytes than asked, so reading goes on from `done`.
    while (done < into.getSize())
    {
        const auto n = ::read(descriptor, static_cast<char*>(into.getData()) + done, into.getSize() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure(FileResult::Code::readFailed, juce::String::fromUTF8(std::strerror(errno)));
        if (n == 0)
            break; // the file shrank while it was read
        done += static_cast<std::size_t>(n);
    }
    // Cuts the unread tail: 100 bytes expected and 60 read leave 60.
    into.setSize(done);
    return {};
}
} // namespace ovk::files
