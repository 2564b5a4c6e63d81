// The seed corpus of the state blob's fuzz target is made here: run with POMWICK_WRITE_SEEDS set to a
// folder to write it; every run checks that the committed seeds still read.
#include "BlobBuilder.h"
#include "StateFixtures.h"

#include "pomwick/state/StateBlob.h"
#include "pomwick/state/StoredSound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace pomwick
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const std::uint8_t*>(block.getData());
    return {p, p + block.getSize()};
}

std::map<std::string, Bytes> seeds()
{
    std::map<std::string, Bytes> made;
    for (const std::int32_t version : {1, 3, 5, 7})
    {
        test::RecordSpec spec;
        spec.version = version;
        spec.values.clear();
        made["version" + std::to_string(version)] = spec.build();
    }
    made["version8"] = test::RecordSpec{}.build();

    auto everything = test::soundWith(test::recording(6, true, 0.7f, "Tin"));
    everything.patch.sketch.count = 3;
    everything.patch.sketch.points[1] = {0.5f, 0.25f, true};
    for (std::size_t n = 0; n < sound::count; ++n)
        if (sound::parameters[n].step == 1.0f)
            everything.sound[n] = sound::parameters[n].maximum;
    juce::MemoryBlock block;
    EXPECT_TRUE(state::encode(everything, block, nullptr, std::nullopt).succeeded());
    made["version41-stereo"] = bytesOf(block);

    const auto shared = test::recording(5, false, 0.3f, "Cup");
    auto other = test::soundWith(shared);
    other.patch.rootNote = 40;
    EXPECT_TRUE(state::encodePair(test::soundWith(shared), other, true, block, std::nullopt).succeeded());
    made["pair-shared"] = bytesOf(block);
    EXPECT_TRUE(
        state::encodePair(everything, test::soundWith(factorySource(4)), false, block, -3.5f).succeeded());
    made["session-pair"] = bytesOf(block);
    EXPECT_TRUE(state::encode(test::soundWith(factorySource(2)), block, nullptr, 6.0f).succeeded());
    made["session-single"] = bytesOf(block);
    return made;
}

TEST(SeedCorpus, SeedsReadAndTheCommittedCorpusStillReads)
{
    const auto made = seeds();
    const std::filesystem::path corpus = POMWICK_STATE_CORPUS;
    if (const char* target = std::getenv("POMWICK_WRITE_SEEDS"))
    {
        std::filesystem::create_directories(target);
        for (const auto& [name, bytes] : made)
            std::ofstream(std::filesystem::path(target) / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
    }

    // The corpus holds the named seeds and, beside them, the inputs a fuzzing campaign kept (named by
    // their hash; most are refused, and the corpus replay runs them). Every seed must be there and read.
    std::map<std::string, Bytes> committed;
    for (const auto& [name, bytes] : made)
    {
        std::ifstream in(corpus / name, std::ios::binary);
        EXPECT_TRUE(in.good()) << "the seed " << name << " is not in the committed corpus";
        if (in.good())
            committed[name] = Bytes{std::istreambuf_iterator<char>(in), {}};
    }
    for (const auto& [name, bytes] : committed)
    {
        SCOPED_TRACE(name);
        state::SessionView view;
        ASSERT_TRUE(state::openSession(bytes.data(), bytes.size(), view).succeeded());
        if (state::isPairBlob(view.data, view.size))
        {
            state::PreparedPair pair;
            EXPECT_TRUE(state::preparePair(view.data, view.size, pair).succeeded());
        }
        else
        {
            state::Prepared sound;
            EXPECT_TRUE(state::prepare(view.data, view.size, sound, nullptr).succeeded());
        }
    }
}
} // namespace
} // namespace pomwick
