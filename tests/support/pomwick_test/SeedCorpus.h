#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstddef>

namespace pomwick::test
{
// The seed corpora of the fuzz targets are made by tests: with POMWICK_WRITE_CORPUS=1 a seed is
// written to fuzz/corpus/<target>/<name>, otherwise the committed seed must equal the bytes made.
inline void expectSeed(const char* target, const char* name, const void* data, std::size_t size)
{
    const auto seed = juce::File(POMWICK_SOURCE_DIR "/fuzz/corpus").getChildFile(target).getChildFile(name);
    if (juce::SystemStats::getEnvironmentVariable("POMWICK_WRITE_CORPUS", {}) == "1")
    {
        ASSERT_TRUE(seed.getParentDirectory().createDirectory());
        ASSERT_TRUE(seed.replaceWithData(data, size));
    }
    juce::MemoryBlock committed;
    ASSERT_TRUE(seed.loadFileAsData(committed)) << name << " (run with POMWICK_WRITE_CORPUS=1)";
    EXPECT_EQ(committed, juce::MemoryBlock(data, size)) << name;
}
} // namespace pomwick::test
