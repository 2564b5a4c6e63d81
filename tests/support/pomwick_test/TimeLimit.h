#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace pomwick::test
{
// Runs `work` on a thread of its own and waits for it at most `limit`: nullopt when it has not ended
// by then, so a hang fails its test instead of stalling the suite. A thread that never ends is left
// behind (it ends with the process), so `work` must own everything it uses.
template<typename T>
std::optional<T> withinTime(std::chrono::milliseconds limit, std::function<T()> work)
{
    auto task = std::make_shared<std::packaged_task<T()>>(std::move(work));
    auto result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}
} // namespace pomwick::test
