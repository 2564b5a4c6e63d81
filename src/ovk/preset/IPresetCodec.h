/*
 * Separates preset records from their stored bytes, so that callers can encode, decode and ask
 * about a document without naming a concrete format.
 */
#pragma once

#include "ovk/preset/PresetEncodedDocument.h"
#include "ovk/preset/PresetRecord.h"
#include "ovk/preset/PresetStorageValueResult.h"

#include <cstdint>

namespace ovk::preset
{
// Turns preset records into stored documents and back.
class IPresetCodec
{
public:
    // Lets a codec be deleted through this interface.
    virtual ~IPresetCodec() = default;
    virtual std::int32_t format() const = 0;
    virtual bool canDecode(const PresetEncodedDocument& document) const = 0;
    virtual PresetStorageValueResult<PresetRecord> decode(const PresetEncodedDocument& document) const = 0;
    virtual PresetStorageValueResult<PresetEncodedDocument> encode(const PresetRecord& record) const = 0;
};
} // namespace ovk::preset
