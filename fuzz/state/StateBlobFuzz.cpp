// Reads arbitrary bytes the way the processor reads host state; whatever reads must write again, and
// what that writes must read back and write the very same bytes.
#include "pomwick/sources/FactorySource.h"
#include "pomwick/state/StateBlob.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace
{
using namespace pomwick;

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Writes a decoded blob as the processor saves it; false when a pair is too large to write (a
// container near 16 MiB can grow when its old records gain their sound values).
bool write(const state::SessionView& view, bool pair, const state::PreparedPair& decodedPair,
           const state::Prepared& decoded, juce::MemoryBlock& out)
{
    const auto result = pair ? state::encodePair(decodedPair.first, decodedPair.second, decodedPair.bActive,
                                                 out, view.masterTrim)
                             : state::encode(decoded, out, nullptr, view.masterTrim);
    if (result.code == control::Result::tooLarge)
        return false;
    if (!result.succeeded())
        fail("A sound that was read could not be written.");
    return true;
}

// Reads a whole blob; false when it is refused.
bool read(const void* data, std::size_t size, state::SessionView& view, bool& pair,
          state::PreparedPair& decodedPair, state::Prepared& decoded)
{
    if (!state::openSession(data, size, view).succeeded())
        return false;
    pair = state::isPairBlob(view.data, view.size);
    return pair ? state::preparePair(view.data, view.size, decodedPair).succeeded()
                : state::prepare(view.data, view.size, decoded, nullptr).succeeded();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The drawer objects stay alive, as the drawer keeps them in the application, so a reference to
    // one is not synthesised again for every input.
    static const auto objects = []
    {
        std::array<std::shared_ptr<const Source>, 9> all;
        for (int i = 0; i < 9; ++i)
            all[static_cast<std::size_t>(i)] = factorySource(i);
        return all;
    }();
    (void)objects;
    state::SessionView view;
    bool pair = false;
    state::PreparedPair decodedPair;
    state::Prepared decoded;
    if (!read(data, size, view, pair, decodedPair, decoded))
        return 0;

    juce::MemoryBlock once;
    if (!write(view, pair, decodedPair, decoded, once))
        return 0;

    state::SessionView again;
    bool pairAgain = false;
    state::PreparedPair decodedPairAgain;
    state::Prepared decodedAgain;
    if (!read(once.getData(), once.getSize(), again, pairAgain, decodedPairAgain, decodedAgain))
        fail("A written blob was refused.");
    if (pairAgain != pair || again.masterTrim != view.masterTrim)
        fail("A written blob changed its kind or its trim.");

    juce::MemoryBlock twice;
    if (!write(again, pairAgain, decodedPairAgain, decodedAgain, twice) || twice != once)
        fail("Writing a read blob again gave other bytes.");
    return 0;
}
