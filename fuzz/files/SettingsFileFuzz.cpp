// Any bytes as the application's settings file: read whole, or kept aside byte for byte and started
// empty; what is read saves, and the saved file reads back with the same keys. The stored sound's
// text, when the check calls it whole, decodes to exactly the byte count it states.
#include "FuzzFiles.h"
#include "ovk/files/BoundedXml.h"
#include "ovk/files/SettingsFile.h"
#include "pomwick/state/StoredSessionText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Kind = ovk::files::SettingsFile::Opening::Kind;
    (void)ovk::files::BoundedXml::nestingDepth(reinterpret_cast<const char*>(data), size);

    const auto file = pomwick::fuzz::scratchFolder().getChildFile("Fuzz.settings");
    if (!pomwick::fuzz::writeWhole(file, data, size))
        std::abort();
    ovk::files::SettingsFile settings(file, "settings file");
    const auto& opening = settings.opening();
    if (opening.kind == Kind::kept)
    {
        juce::MemoryBlock kept;
        if (!opening.kept.loadFileAsData(kept) || kept.getSize() != size ||
            (size > 0 && std::memcmp(kept.getData(), data, size) != 0) || opening.sentence.isEmpty())
            std::abort();
        opening.kept.deleteFile();
        return 0;
    }
    if (opening.kind != Kind::read)
        std::abort();

    const auto stored = settings.getValue("filterState");
    if (!stored.isEmpty() && pomwick::state::StoredSessionText::isWhole(stored))
    {
        juce::MemoryBlock sound;
        if (!sound.fromBase64Encoding(stored) ||
            sound.getSize() !=
                static_cast<std::size_t>(stored.upToFirstOccurrenceOf(".", false, false).getIntValue()))
            std::abort();
    }

    settings.setValue("fuzzed", "saved");
    if (!settings.save())
        std::abort();
    ovk::files::SettingsFile again(file, "settings file");
    if (again.opening().kind != Kind::read ||
        again.getAllProperties().getAllKeys() != settings.getAllProperties().getAllKeys())
        std::abort();
    return 0;
}
