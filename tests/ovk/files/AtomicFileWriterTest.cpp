#include "ovk/files/AtomicFileWriter.h"

#include <pomwick_test/TestEnvironment.h>
#include <pomwick_test/WritableFolder.h>

#include <gtest/gtest.h>

using ovk::files::AtomicFileWriter;

namespace
{
juce::File folderIn(const pomwick::test::TemporaryHome& home, const char* name)
{
    auto folder = juce::File(home.root().string()).getChildFile(name);
    folder.createDirectory();
    return folder;
}
} // namespace

TEST(AtomicFileWriter, ReplacesAndLeavesNoTemporaryFile)
{
    pomwick::test::TemporaryHome home;
    const auto folder = folderIn(home, "out");
    const auto target = folder.getChildFile("a.txt");
    ASSERT_TRUE(target.replaceWithText("old"));
    ASSERT_TRUE(AtomicFileWriter::replace(target, "new bytes", 9));
    EXPECT_EQ(target.loadFileAsString(), "new bytes");
    EXPECT_EQ(folder.getNumberOfChildFiles(
                  juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
              1);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_TRUE(AtomicFileWriter::replace(folder.getChildFile("empty"), nullptr, 0));
    EXPECT_EQ(folder.getChildFile("empty").getSize(), 0);
}

TEST(AtomicFileWriter, AFailedWriteChangesNothing)
{
    pomwick::test::TemporaryHome home;
    const auto folder = folderIn(home, "locked");
    const auto target = folder.getChildFile("a.txt");
    ASSERT_TRUE(target.replaceWithText("old"));

    // A folder in the way of the target: the rename fails and the temporary file goes again.
    const auto blocked = folder.getChildFile("dir");
    ASSERT_TRUE(blocked.createDirectory());
    EXPECT_FALSE(AtomicFileWriter::replace(blocked, "x", 1));
    EXPECT_TRUE(blocked.isDirectory());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 2);

    EXPECT_FALSE(AtomicFileWriter::replace(folder.getChildFile("missing/a.txt"), "x", 1));

    if (pomwick::test::setWritable(folder, false))
    {
        EXPECT_FALSE(AtomicFileWriter::replace(target, "new", 3));
        pomwick::test::setWritable(folder, true);
        EXPECT_EQ(target.loadFileAsString(), "old");
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 2);
    }
}
