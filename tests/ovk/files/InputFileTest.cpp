/*
 * Checks that a file is read whole only if it is a regular file within a byte limit, and that
 * other cases come back as a distinct code with a message naming the path.
 */
#include "ovk/files/InputFile.h"

#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using ovk::files::FileResult;
using ovk::files::InputFile;

TEST(InputFile, ReadsRegularFilesWithinTheLimitAndRefusesTheRestWithoutWaiting)
{
    pomwick::test::TemporaryHome home;
    const juce::File dir(juce::String(home.root().string()));
    const auto small = dir.getChildFile("small");
    ASSERT_TRUE(small.replaceWithText("12345"));
    const auto fifo = dir.getChildFile("fifo");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);

    juce::MemoryBlock bytes;
    // The limit is inclusive: five bytes pass with a limit of 5, and the same file is tooLarge
    // with 4 at the end of this test.
    EXPECT_TRUE(InputFile::read(small, 5, bytes).succeeded());
    EXPECT_EQ(bytes.toString(), "12345");

    const std::pair<juce::File, FileResult::Code> refused[] = {
        {dir.getChildFile("missing"), FileResult::Code::cannotOpen},
        {fifo, FileResult::Code::notRegular}, // would block forever if opened for a plain read
        {dir, FileResult::Code::notRegular},
    };
    for (const auto& [file, code] : refused)
    {
        // The FIFO has no writer, so this call returning at all shows that the read did not wait
        // for one.
        const auto result = InputFile::read(file, 100, bytes);
        EXPECT_EQ(result.code, code) << file.getFullPathName();
        EXPECT_TRUE(result.message.startsWith("Could not read " + file.getFullPathName() + ": "))
            << result.message;
    }
    EXPECT_EQ(InputFile::read(small, 4, bytes).code, FileResult::Code::tooLarge);
}
