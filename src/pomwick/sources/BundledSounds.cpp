#include "pomwick/sources/BundledSounds.h"

#include "PomwickSoundAssets.h"

#include "ovk/rt/FreshPages.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

namespace pomwick
{
const char* soundCatalogue(const char* identifier, int& size)
{
    // The catalogue dispatches on a 32-bit hash of the identifier alone; an unknown identifier
    // with the same hash as a resource must still find nothing.
    int found = 0;
    const char* data = PomwickSoundAssets::getNamedResource(identifier, found);
    size = 0;
    if (data == nullptr)
        return nullptr;
    for (int i = 0; i < PomwickSoundAssets::namedResourceListSize; ++i)
        if (std::strcmp(PomwickSoundAssets::namedResourceList[i], identifier) == 0)
        {
            size = found;
            return data;
        }
    return nullptr;
}

std::shared_ptr<const Source> decodedSound(const char* data, int size, const std::string& name)
{
    if (data == nullptr || size <= 0)
        return nullptr;
    juce::WavAudioFormat wav;
    // The reader reads the catalogue's own bytes in place and owns only the stream around them.
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(new juce::MemoryInputStream(data, static_cast<std::size_t>(size), false), true));
    if (reader == nullptr || reader->lengthInSamples < 2 || reader->sampleRate != 48000.0 ||
        reader->lengthInSamples > std::numeric_limits<int>::max() || reader->numChannels < 1)
        return nullptr;

    const auto frames = static_cast<int>(reader->lengthInSamples);
    Source source;
    source.name = name;
    source.objectIndex = -1;
    source.sampleRate = 48000.0;
    ovk::rt::assignZeros(source.left, static_cast<std::size_t>(frames));
    const bool stereo = reader->numChannels == 2;
    if (stereo)
        ovk::rt::assignZeros(source.right, static_cast<std::size_t>(frames));
    float* channels[2] = {source.left.data(), stereo ? source.right.data() : nullptr};
    if (!reader->read(channels, stereo ? 2 : 1, 0, frames))
        return nullptr;
    prepareSource(source);
    return std::make_shared<const Source>(std::move(source));
}

std::shared_ptr<const Source> bundledSound(const juce::String& identifier, const std::string& name,
                                           ResourceLookup lookup)
{
    // The catalogue's sounds never change and a decoded sound is never changed: each is decoded (with
    // its mip levels) once per process and shared by every processor built after, which keeps
    // building a processor cheap.
    if (lookup == soundCatalogue)
    {
        static std::mutex decoding;
        static std::map<std::pair<juce::String, std::string>, std::shared_ptr<const Source>> decoded;
        const std::scoped_lock lock(decoding);
        auto& sound = decoded[{identifier, name}];
        if (sound == nullptr)
        {
            int size = 0;
            const char* data = lookup(identifier.toRawUTF8(), size);
            sound = decodedSound(data, size, name);
        }
        return sound;
    }
    int size = 0;
    const char* data = lookup(identifier.toRawUTF8(), size);
    return decodedSound(data, size, name);
}

int originalNote(const juce::var& manifest, int index)
{
    const juce::var& assets = manifest["assets"];
    if (!assets.isArray() || index < 0 || index >= assets.size())
        return 48;
    const juce::var& note = assets[index]["originalNote"];
    if (!note.isInt() && !note.isInt64())
        return 48;
    const auto value = static_cast<juce::int64>(note);
    return value >= 0 && value <= 127 ? static_cast<int>(value) : 48;
}

std::array<DrawerSound, 9> drawerSounds(ResourceLookup lookup)
{
    juce::var manifest;
    int size = 0;
    if (const char* json = lookup("content_json", size); json != nullptr && size > 0)
        manifest = juce::JSON::parse(juce::String::fromUTF8(json, size));

    std::array<DrawerSound, 9> drawer;
    for (int k = 0; k < 9; ++k)
    {
        auto& item = drawer[static_cast<std::size_t>(k)];
        item.source = bundledSound("object" + juce::String(k) + "_wav",
                                   factoryNames[static_cast<std::size_t>(k)], lookup);
        if (item.source != nullptr)
            item.rootNote = originalNote(manifest, k);
        else
        {
            // Whatever the manifest says, the synthesised object sounds at note 48.
            item.source = factorySource(k);
            item.rootNote = 48;
        }
    }
    return drawer;
}

std::array<std::shared_ptr<const Source>, 6> cueSounds(ResourceLookup lookup)
{
    std::array<std::shared_ptr<const Source>, 6> cues;
    for (std::size_t i = 0; i < cues.size(); ++i)
        cues[i] = bundledSound(factoryNames[9 + i], factoryNames[9 + i], lookup);
    return cues;
}
} // namespace pomwick
