/*
 * Writes new file contents to a temporary file beside the target, then renames it into place. The
 * constructor checks the target and creates the temporary file; write and seek then work at a
 * position kept in the object, finish syncs and closes, and commit renames. A shared state holds
 * the first failure and makes the later steps return early. Unless commit succeeded, the
 * destructor discards the temporary file, so dropping the writer early leaves the target alone.
 */
#include "ovk/files/AtomicFileWriter.h"

#include "ovk/files/TemporaryFiles.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovk::files
{
namespace
{
juce::String describe(int error)
{
    return juce::String::fromUTF8(std::strerror(error));
}

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    // Reachable because checkTarget uses lstat, which reports the link itself and not what it
    // points to.
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

FileResult refuse(const juce::File& target, mode_t mode)
{
    return {FileResult::Code::notRegular, "Will not write " + target.getFullPathName() + ": it is " +
                                              kindOf(mode) + ", not a regular file; it was left alone."};
}

// The longest file name the file systems in use take, in bytes.
constexpr int longestName = 255;

// A name no other writer picks, hidden: ".NAME.PID-N-RANDOM.tmp", the target's name cut short (at a
// character boundary) where the whole would be longer than a file name may be.
juce::String temporaryName(const juce::File& target)
{
    static std::atomic<std::uint32_t> counter{0};
    // The mask below keeps 48 bits, so the value is never negative and takes at most 12 hex
    // digits.
    const auto random = static_cast<std::uint64_t>(juce::Random::getSystemRandom().nextInt64());
    const auto unique =
        "." + juce::String(static_cast<int>(::getpid())) + "-" + juce::String(counter.fetch_add(1)) + "-" +
        juce::String::toHexString(static_cast<juce::int64>(random & 0xFFFFFFFFFFFFull)) + ".tmp";
    auto name = target.getFileName();
    // One byte goes to the leading dot: a 30-byte suffix leaves 255 - 1 - 30 = 224 bytes for the
    // name. The suffix is never cut, since it is what makes the name unique.
    const auto room = longestName - 1 - unique.getNumBytesAsUTF8();
    while (name.getNumBytesAsUTF8() > static_cast<std::size_t>(room))
        name = name.dropLastCharacters(1);
    return "." + name + unique;
}
} // namespace

AtomicFileWriter::AtomicFileWriter(juce::File target) : targetFile(std::move(target))
{
    state = checkTarget(targetFile);
    if (!state.succeeded())
        return;

    struct stat existing
    {
    };
    const bool replacing = ::lstat(targetFile.getFullPathName().toRawUTF8(), &existing) == 0;
    const auto folder = targetFile.getParentDirectory();
    // No signal is taken between making the file and listing it (TemporaryFiles), so a handler that
    // removes the listed files never misses this one.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    // Only a name collision (EEXIST) is worth another name; other errors would repeat, so they end
    // the loop.
    for (int attempt = 0; attempt < 64 && descriptor < 0; ++attempt)
    {
        temporaryPath = folder.getChildFile(temporaryName(targetFile)).getFullPathName();
        // O_EXCL makes the open fail if the name exists, so another file is never truncated or
        // shared. Mode 0666 is narrowed by the umask, which gives a new target ordinary
        // permissions.
        descriptor =
            ::open(temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    // Saved at once, because the calls that follow may change errno before the message is built.
    const int error = errno;
    if (descriptor >= 0)
        listed = TemporaryFiles::add(temporaryPath.toRawUTF8());
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (descriptor < 0)
    {
        temporaryPath.clear();
        state = {FileResult::Code::cannotCreate,
                 "Could not write " + targetFile.getFullPathName() + ": " + describe(error) + "."};
        return;
    }
    // A replaced file keeps its permissions.
    if (replacing)
        (void)::fchmod(descriptor, existing.st_mode & 07777);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (!committed)
        discard();
}

FileResult AtomicFileWriter::checkTarget(const juce::File& target)
{
    struct stat info
    {
    };
    if (::lstat(target.getFullPathName().toRawUTF8(), &info) != 0)
    {
        // A missing parent folder also gives ENOENT and passes here; the constructor's open then
        // reports it.
        if (errno == ENOENT)
            return {};
        return {FileResult::Code::cannotCreate,
                "Could not write " + target.getFullPathName() + ": " + describe(errno) + "."};
    }
    if (!S_ISREG(info.st_mode))
        return refuse(target, info.st_mode);
    return {};
}

FileResult AtomicFileWriter::replace(const juce::File& target, const void* data, std::size_t bytes)
{
    AtomicFileWriter writer(target);
    // The result can be ignored: a failure stays in the state, and commit returns it.
    writer.write(data, bytes);
    return writer.commit();
}

bool AtomicFileWriter::fail(FileResult::Code code, const juce::String& action, int error)
{
    // Keeps the first failure, which is the cause; later ones are often only its consequences.
    if (state.succeeded())
        state = {code, action + " " + targetFile.getFullPathName() + ": " + describe(error) + "."};
    return false;
}

bool AtomicFileWriter::write(const void* data, std::size_t bytes)
{
    if (!state.succeeded() || finished)
        return false;
    const auto* from = static_cast<const char*>(data);
    // pwrite may take only part of the buffer. If 60 of 100 bytes are written, the pointer and
    // position move on by 60 and the loop retries the remaining 40.
    while (bytes > 0)
    {
        const auto written = ::pwrite(descriptor, from, bytes, static_cast<off_t>(at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(FileResult::Code::writeFailed, "Could not write", errno);
        // Without progress the loop would never end, so zero bytes written counts as an I/O error.
        if (written == 0)
            return fail(FileResult::Code::writeFailed, "Could not write", EIO);
        from += written;
        bytes -= static_cast<std::size_t>(written);
        at += written;
    }
    return true;
}

bool AtomicFileWriter::seek(std::int64_t position)
{
    // A refused seek leaves the position and the state unchanged; only the return value tells.
    if (!state.succeeded() || finished || position < 0)
        return false;
    at = position;
    return true;
}

FileResult AtomicFileWriter::finish()
{
    if (finished || !state.succeeded())
        return state;
    // Set before the sync so that a second call returns the stored result and never closes the
    // descriptor twice.
    finished = true;
    if (::fsync(descriptor) != 0)
        fail(FileResult::Code::writeFailed, "Could not write", errno);
    // Closed even when the sync failed, so the descriptor does not leak.
    if (::close(descriptor) != 0 && state.succeeded())
        fail(FileResult::Code::writeFailed, "Could not write", errno);
    descriptor = -1;
    return state;
}

FileResult AtomicFileWriter::commit()
{
    // When finish fails, the temporary file stays until discard or the destructor removes it.
    if (committed || !finish().succeeded())
        return state;
    // The target may have changed kind while the file was written.
    if (const auto check = checkTarget(targetFile); !check.succeeded())
        state = check;
    else if (::rename(temporaryPath.toRawUTF8(), targetFile.getFullPathName().toRawUTF8()) != 0)
        fail(FileResult::Code::cannotReplace, "Could not replace", errno);
    else
    {
        // From here the temporary name no longer exists: the destructor must not discard, and the
        // list entry has to go.
        committed = true;
        TemporaryFiles::remove(listed);
        listed = -1;
        // Make the rename itself durable.
        const int folder = ::open(targetFile.getParentDirectory().getFullPathName().toRawUTF8(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Failure to open or sync the folder is ignored, as the target has already been replaced.
        if (folder >= 0)
        {
            (void)::fsync(folder);
            ::close(folder);
        }
        return state;
    }
    // Reached when the second check or the rename failed; the state already holds that reason, so
    // discard does not overwrite it.
    discard();
    return state;
}

void AtomicFileWriter::discard()
{
    if (descriptor >= 0)
    {
        ::close(descriptor);
        descriptor = -1;
    }
    if (temporaryPath.isNotEmpty())
    {
        ::unlink(temporaryPath.toRawUTF8());
        temporaryPath.clear();
    }
    TemporaryFiles::remove(listed);
    listed = -1;
    finished = true;
    // Turns a deliberate discard into a failure, so that a later commit returns an error instead
    // of success.
    if (state.succeeded() && !committed)
        state = {FileResult::Code::writeFailed, "Gave up writing " + targetFile.getFullPathName() + "."};
}
} // namespace ovk::files
