/*
 * Runs one numbered edit of the trim at a time, pairing host change gestures with it. begin()
 * remembers the value to return to, preview() writes, and commit() or cancel() closes; ids that
 * are not the latest are ignored. After interrupt() the caller owes the host an endGesture(),
 * because neither commit nor cancel ends the gesture of an interrupted edit.
 */
#include "pomwick/core/MasterTrimSession.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
MasterTrimSession::MasterTrimSession(std::atomic<float>* r, juce::RangedAudioParameter* p, StampedWrites& w)
    : raw(r),
      parameter(p),
      writes(w)
{
}

std::uint64_t MasterTrimSession::begin()
{
    // A still open edit is closed without restoring its value, so the new edit starts from
    // whatever was last previewed.
    if (state == State::open && parameter != nullptr)
        parameter->endChangeGesture();
    state = State::open;
    editId = ++counter;
    const float now = stored();
    // The stored value may be non-finite; the edit then returns to 0 dB on cancel.
    startTrim = std::isfinite(now) ? std::clamp(now, -12.0f, 12.0f) : 0.0f;
    if (parameter != nullptr)
        parameter->beginChangeGesture();
    return editId;
}

bool MasterTrimSession::isCurrent(std::uint64_t id) const
{
    return state == State::open && id == editId;
}

bool MasterTrimSession::preview(std::uint64_t id, float value)
{
    if (!std::isfinite(value) || !isCurrent(id) || parameter == nullptr)
        return false;
    writes.write(*parameter, value);
    // Asked again because a listener may have closed or interrupted the edit during the write.
    return isCurrent(id);
}

void MasterTrimSession::commit(std::uint64_t id)
{
    if (id != editId)
        return;
    if (state == State::open && parameter != nullptr)
        parameter->endChangeGesture();
    state = State::none;
}

void MasterTrimSession::cancel(std::uint64_t id)
{
    if (id != editId)
        return;
    if (state == State::open && parameter != nullptr)
    {
        writes.write(*parameter, startTrim);
        // The state is checked once more, since a gesture that a listener's call has already ended
        // must not be ended twice.
        if (state == State::open)
            parameter->endChangeGesture();
    }
    state = State::none;
}

bool MasterTrimSession::interrupt()
{
    if (state != State::open)
        return false;
    state = State::interrupted;
    return true;
}

void MasterTrimSession::set(float value)
{
    if (parameter != nullptr)
        writes.write(*parameter, value);
}

void MasterTrimSession::endGesture()
{
    if (parameter != nullptr)
        parameter->endChangeGesture();
}

float MasterTrimSession::stored() const
{
    return raw != nullptr ? raw->load() : 0.0f;
}
} // namespace pomwick
