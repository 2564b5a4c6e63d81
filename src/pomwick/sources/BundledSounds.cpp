#include "pomwick/sources/BundledSounds.h"

namespace pomwick
{
std::shared_ptr<const Source> bundledSound(const juce::String&, const std::string&)
{
    return nullptr;
}

std::shared_ptr<const Source> factorySource(int index)
{
    Source s;
    s.left.assign(4800, 0.0f);
    s.objectIndex = std::clamp(index, 0, 8);
    s.name = factoryNames[static_cast<std::size_t>(s.objectIndex)];
    prepareSource(s);
    return std::make_shared<const Source>(std::move(s));
}
} // namespace pomwick

namespace PomwickSoundAssets
{
const char* getNamedResource(const char*, int& size)
{
    size = 0;
    return nullptr;
}
} // namespace PomwickSoundAssets
