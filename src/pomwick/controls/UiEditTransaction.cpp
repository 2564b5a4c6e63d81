/*
 * Ties one UI edit of the processor to the lifetime of a move-only object. begin stores the id the
 * processor hands out, and later calls pass it back, so the processor judges whether that edit is
 * still the open one. After commit or cancel, further calls do nothing.
 */
#include "pomwick/controls/UiEditTransaction.h"

#include "pomwick/core/PomwickProcessor.h"

#include <utility>

namespace pomwick::ui
{
UiEditTransaction UiEditTransaction::begin(PomwickProcessor& processor)
{
    return {&processor, processor.beginUiEdit(), true};
}

// The source turns inactive, so its destructor cannot cancel the edit that now belongs here.
UiEditTransaction::UiEditTransaction(UiEditTransaction&& other) noexcept
    : processor(other.processor),
      id(other.id),
      active(std::exchange(other.active, false))
{
}

UiEditTransaction& UiEditTransaction::operator=(UiEditTransaction&& other) noexcept
{
    if (this != &other)
    {
        // Must run before id is overwritten, or the old edit could no longer be closed.
        cancel();
        processor = other.processor;
        id = other.id;
        active = std::exchange(other.active, false);
    }
    return *this;
}

UiEditTransaction::~UiEditTransaction()
{
    cancel();
}

bool UiEditTransaction::isCurrent() const
{
    return active && processor != nullptr && processor->isUiEditCurrent(id);
}

bool UiEditTransaction::preview(const char* parameterId, float value) const
{
    return active && processor != nullptr && processor->previewUiParameter(id, parameterId, value);
}

void UiEditTransaction::commit()
{
    if (!active || processor == nullptr)
        return;
    active = false;
    processor->commitUiEdit(id);
}

void UiEditTransaction::cancel()
{
    if (!active || processor == nullptr)
        return;
    active = false;
    processor->cancelUiEdit(id);
}
} // namespace pomwick::ui
