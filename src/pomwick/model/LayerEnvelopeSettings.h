#pragma once

#include "pomwick/model/AdsrParameters.h"

namespace pomwick
{
struct LayerEnvelopeSettings
{
    bool bodyEnvelope = false;
    bool bodyHold = false;
    AdsrParameters body;
    bool bodyLoop = false;
    bool objectEnvelope = false;
    bool objectHold = false; // the sample plays to its end while the note is held
    AdsrParameters object;
    bool objectLoop = false;

    bool operator==(const LayerEnvelopeSettings&) const = default;
};
} // namespace pomwick
