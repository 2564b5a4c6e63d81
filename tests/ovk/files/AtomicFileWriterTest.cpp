/*
 * Checks that replacing a file is all or nothing: new bytes gather in a hidden sibling file and
 * reach the target's name only at commit, so a dropped, failed or refused write leaves the old
 * contents in place. The fixture tests work in a temporary home and count the hidden siblings to
 * see whether anything stayed behind. The last test asks a separate question, whether two paths
 * lead to one file.
 */
#include "ovk/files/AtomicFileWriter.h"
#include "ovk/files/AtomicFileStream.h"
#include "ovk/files/FileIdentity.h"

#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using ovk::files::AtomicFileWriter;
using ovk::files::FileResult;

class AtomicFileWriterTest : public ::testing::Test
{
protected:
    // Members are initialised in this order, each from the one before, so home has to stay first.
    pomwick::test::TemporaryHome home;
    juce::File dir{juce::String(home.root().string())};
    juce::File target = dir.getChildFile("sound.bin");

    // Everything in the folder but the target: a failed or finished write leaves nothing behind.
    int strayFiles() const
    {
        int n = 0;
        // Asking for findFiles alone keeps dot files in the listing, and false stops the scan from
        // entering subfolders. Only names beginning with ".sound.bin" count, so the target and
        // files such as "pointed" do not change the number.
        for (const auto& f : juce::RangedDirectoryIterator(dir, false, "*", juce::File::findFiles))
            n += f.getFile().getFileName().startsWith(".sound.bin") ? 1 : 0;
        return n;
    }
};

TEST_F(AtomicFileWriterTest, ReplacesOnlyAtCommitAndKeepsThePermissions)
{
    ASSERT_TRUE(target.replaceWithText("old"));
    ::chmod(target.getFullPathName().toRawUTF8(), 0640);
    {
        // The inner scope destroys the writer before the final checks, so the last stray count
        // covers its destructor as well as commit.
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.status().succeeded()) << writer.status().message;
        EXPECT_TRUE(writer.write("new contents", 12));
        // Until commit, readers of the target see the old text, while the single stray file is
        // where the 12 new bytes went.
        EXPECT_EQ(target.loadFileAsString(), "old");
        EXPECT_EQ(strayFiles(), 1);
        EXPECT_TRUE(writer.commit().succeeded());
    }
    EXPECT_EQ(target.loadFileAsString(), "new contents");
    struct stat info
    {
    };
    ::stat(target.getFullPathName().toRawUTF8(), &info);
    // The mask 07777 drops the file-type bits of st_mode. The writer was given no mode, so 0640
    // can only have been carried over from the replaced file.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(strayFiles(), 0);
}

TEST_F(AtomicFileWriterTest, AWriterThatIsNotCommittedLeavesTheOldFile)
{
    ASSERT_TRUE(target.replaceWithText("old"));
    {
        // Without a commit, leaving this scope must discard the four bytes and remove the sibling
        // that held them.
        AtomicFileWriter writer(target);
        writer.write("half", 4);
    }
    EXPECT_EQ(target.loadFileAsString(), "old");
    EXPECT_EQ(strayFiles(), 0);
}

TEST_F(AtomicFileWriterTest, SeeksBackLikeAStreamForHeadersWrittenLast)
{
    {
        // The target does not exist yet in this test, so commit must also work when there is no
        // old file to replace.
        AtomicFileWriter writer(target);
        ovk::files::AtomicFileStream stream(writer);
        // writeString also writes the terminating zero, so the two calls put down 10 bytes and
        // "body" starts at offset 5.
        stream.writeString("xxxx");
        stream.writeString("body");
        EXPECT_TRUE(stream.setPosition(0));
        // Replaces bytes 0 to 3 and leaves the position at 4. The zero at offset 4 and everything
        // after it must survive, because commit has to keep all 10 bytes and not cut the file at
        // the current position.
        stream.write("HEAD", 4);
        EXPECT_EQ(stream.getPosition(), 4);
        ASSERT_TRUE(writer.commit().succeeded());
    }
    juce::MemoryBlock bytes;
    target.loadFileAsData(bytes);
    EXPECT_EQ(bytes, juce::MemoryBlock("HEAD\0body", 10));
}

TEST_F(AtomicFileWriterTest, RefusesEveryTargetThatIsNotARegularFile)
{
    const auto folder = dir.getChildFile("folder");
    ASSERT_TRUE(folder.createDirectory());
    const auto fifo = dir.getChildFile("fifo");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto pointed = dir.getChildFile("pointed");
    ASSERT_TRUE(pointed.replaceWithText("keep"));
    const auto link = dir.getChildFile("link");
    ASSERT_EQ(::symlink(pointed.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    juce::File device;
    // Making a device node needs root. For other users device stays an empty File, which the loop
    // below skips.
    if (::geteuid() == 0)
    {
        device = dir.getChildFile("null");
        ASSERT_EQ(::mknod(device.getFullPathName().toRawUTF8(), S_IFCHR | 0600, makedev(1, 3)), 0);
    }

    for (const auto& [file, kind] : std::vector<std::pair<juce::File, const char*>>{
             {folder, "a folder"}, {fifo, "a FIFO"}, {link, "a symbolic link"}, {device, "a device"}})
    {
        if (file == juce::File())
            continue;
        // The link is refused as itself, although the file it points to is regular. Each refusal
        // must also name the kind of thing found, so a user can tell a folder from a FIFO.
        const auto result = AtomicFileWriter::replace(file, "x", 1);
        EXPECT_EQ(result.code, FileResult::Code::notRegular) << kind;
        EXPECT_TRUE(result.message.contains(kind)) << result.message;
    }
    // A refusal must change nothing: the link is still a link and the file behind it keeps its
    // text.
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_EQ(pointed.loadFileAsString(), "keep");
    EXPECT_TRUE(link.isSymbolicLink());
}

TEST_F(AtomicFileWriterTest, AFolderThatCannotBeWrittenFailsAndKeepsTheFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_TRUE(target.replaceWithText("old"));
    ::chmod(dir.getFullPathName().toRawUTF8(), 0500);
    // Mode 0500 lets the folder be listed and entered but takes no new entry, so the write fails
    // when the sibling is created, before any byte goes out. The mode goes back to 0700 before the
    // checks, so entries can be removed again however they turn out.
    const auto result = AtomicFileWriter::replace(target, "new", 3);
    ::chmod(dir.getFullPathName().toRawUTF8(), 0700);
    EXPECT_EQ(result.code, FileResult::Code::cannotCreate);
    EXPECT_EQ(target.loadFileAsString(), "old");
}

// A file-size limit makes writes fail like a full disk: the failure must be reported and the old
// file kept. Run in a child process, since the limit holds for the whole process.
TEST_F(AtomicFileWriterTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    ASSERT_TRUE(target.replaceWithText("old"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write call returns an error that the writer can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<char> big(100000, 'x');
        // 100000 bytes cannot fit under the 4096-byte limit. The child answers through its exit
        // code alone, and _exit skips destructors, so the fixture's folder is still there for the
        // parent to inspect.
        const auto result = AtomicFileWriter::replace(target, big.data(), big.size());
        ::_exit(result.code == FileResult::Code::writeFailed && result.message.contains("sound.bin") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status means something only if the child ended by itself; one killed by a signal
    // must fail here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(target.loadFileAsString(), "old");
    EXPECT_EQ(strayFiles(), 0);
}

TEST(FileIdentity, SeesLinksAndOtherNamesOfOneFile)
{
    pomwick::test::TemporaryHome home;
    const juce::File dir(juce::String(home.root().string()));
    const auto a = dir.getChildFile("a");
    ASSERT_TRUE(a.replaceWithText("a"));
    const auto hard = dir.getChildFile("hard");
    ASSERT_EQ(::link(a.getFullPathName().toRawUTF8(), hard.getFullPathName().toRawUTF8()), 0);
    const auto soft = dir.getChildFile("soft");
    ASSERT_EQ(::symlink(a.getFullPathName().toRawUTF8(), soft.getFullPathName().toRawUTF8()), 0);
    // A hard link is a second name for the same file and a symbolic link leads to it, so comparing
    // path strings would miss both.
    EXPECT_TRUE(ovk::files::FileIdentity::same(a, hard));
    EXPECT_TRUE(ovk::files::FileIdentity::same(soft, a));
    // "new" does not exist, so there is no file on disk to compare: the same missing path still
    // equals itself, and a missing path never equals the existing "a".
    EXPECT_TRUE(ovk::files::FileIdentity::same(dir.getChildFile("new"), dir.getChildFile("new")));
    EXPECT_FALSE(ovk::files::FileIdentity::same(a, dir.getChildFile("new")));
}
