/*
 * Holds the process-wide handler in a function-local static, built on first use.
 */
#include "ovk/stateflow/HistoryRecorder.h"

namespace ovk::stateflow::detail
{
std::function<void(const char*)>& threadAffinityHandlerRef()
{
    static std::function<void(const char*)> handler = [](const char*) {};
    return handler;
}
} // namespace ovk::stateflow::detail
