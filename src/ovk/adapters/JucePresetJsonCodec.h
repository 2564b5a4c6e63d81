#pragma once

#include "ovk/preset/IPresetCodec.h"

#include <cstddef>

namespace ovk::adapters
{
// The preset codec: one JSON object per document, written on one line, read back with strict checks
// on size, nesting, numbers, member types, identity and the base64 state.
class JucePresetJsonCodec final : public preset::IPresetCodec
{
public:
    static constexpr std::size_t largestDocument = 5 * 1024 * 1024;
    static constexpr std::size_t largestState = 3 * 1024 * 1024;
    static constexpr int deepestNesting = 32;
    // Longer digit runs could overflow the JSON reader's 64-bit integers, longer exponents its int.
    static constexpr int longestDigitRun = 18;
    static constexpr int longestExponent = 9;
    // The encoder's answer for a record whose document would exceed `largestDocument`.
    static constexpr const char* documentTooLarge = "preset document is too large";

    std::int32_t format() const override { return preset::PresetEncodedDocument::json; }
    bool canDecode(const preset::PresetEncodedDocument& document) const override;
    preset::PresetStorageValueResult<preset::PresetRecord>
    decode(const preset::PresetEncodedDocument& document) const override;
    preset::PresetStorageValueResult<preset::PresetEncodedDocument>
    encode(const preset::PresetRecord& record) const override;
};
} // namespace ovk::adapters
