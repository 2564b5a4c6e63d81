// Decodes any bytes as a preset document; whatever decodes must encode and decode again to the same
// record.
#include "ovk/adapters/JucePresetJsonCodec.h"

#include <cstdint>
#include <cstdlib>

// Runs one codec through decode, encode and decode; a refusal at either of the first two steps
// ends the input quietly, while a failed second decode or a differing field aborts, which
// libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ovk::adapters::JucePresetJsonCodec codec;
    ovk::preset::PresetEncodedDocument document;
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    document.bytes.assign(bytes, bytes + size);
    const auto decoded = codec.decode(document);
    if (!decoded.succeeded())
        return 0;
    const auto encoded = codec.encode(decoded.value);
    if (!encoded.succeeded())
        return 0;
    const auto again = codec.decode(encoded.value);
    const auto& a = decoded.value.metadata;
    const auto& b = again.value.metadata;
    // Success is tested first, so a failed second decode aborts before its fields are compared.
    // Decoded fields are compared, not document bytes, so the encoding may differ from the input.
    if (!again.succeeded() || a.identity.name != b.identity.name ||
        a.identity.presetId != b.identity.presetId || a.identity.pluginId != b.identity.pluginId ||
        a.identity.category != b.identity.category || a.sortOrder != b.sortOrder || a.tags != b.tags ||
        a.source != b.source || decoded.value.state.bytes != again.value.state.bytes)
        std::abort();
    return 0;
}
