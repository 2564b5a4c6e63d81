#pragma once

#include <cstdint>

class PomwickProcessor;

namespace pomwick::ui
{
// One open UI edit of the processor. Committing or cancelling clears `active` first; destroying a
// transaction that is still active cancels its edit. Assigning over an active one cancels it too.
struct UiEditTransaction
{
    PomwickProcessor* processor = nullptr;
    std::uint64_t id = 0;
    bool active = false;

    // Opens a new edit on the processor.
    static UiEditTransaction begin(PomwickProcessor& processor);

    UiEditTransaction() = default;
    UiEditTransaction(PomwickProcessor* p, std::uint64_t editId, bool isActive)
        : processor(p),
          id(editId),
          active(isActive)
    {
    }
    UiEditTransaction(UiEditTransaction&& other) noexcept;
    UiEditTransaction& operator=(UiEditTransaction&& other) noexcept;
    UiEditTransaction(const UiEditTransaction&) = delete;
    UiEditTransaction& operator=(const UiEditTransaction&) = delete;
    ~UiEditTransaction();

    // Whether the edit is active and still the processor's open one.
    bool isCurrent() const;
    // Writes one parameter in real units while the edit is active and current.
    bool preview(const char* parameterId, float value) const;
    void commit();
    void cancel();
};
} // namespace pomwick::ui
