#pragma once

namespace pomwick
{
// The extended-bandwidth Wave bank, computed once at start-up.
class PreparedExtendedBodyBank
{
public:
    PreparedExtendedBodyBank() = default;
};
} // namespace pomwick
