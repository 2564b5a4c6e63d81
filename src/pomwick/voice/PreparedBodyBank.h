#pragma once

namespace pomwick
{
// The basic Wave bank: band-limited wavetables computed once at start-up.
class PreparedBodyBank
{
public:
    PreparedBodyBank() = default;
};
} // namespace pomwick
