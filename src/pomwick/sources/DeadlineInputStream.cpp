/*
 * Puts one deadline check in front of each forwarded call, so a call already running inside the
 * wrapped stream is not interrupted; the limit takes effect at the next one.
 */
#include "pomwick/sources/DeadlineInputStream.h"

namespace pomwick::audiofile
{
// The source must not be null: the forwarding methods dereference it without a test.
DeadlineInputStream::DeadlineInputStream(std::unique_ptr<juce::InputStream> sourceStream)
    : source(std::move(sourceStream))
{
}

void DeadlineInputStream::arm(Clock::time_point when)
{
    deadline = when;
}

void DeadlineInputStream::check() const
{
    // Unarmed, the deadline is time_point::max(), so this comparison stays false.
    if (Clock::now() >= deadline)
        throw Expired{};
}

juce::int64 DeadlineInputStream::getTotalLength()
{
    check();
    return source->getTotalLength();
}

bool DeadlineInputStream::isExhausted()
{
    check();
    return source->isExhausted();
}

int DeadlineInputStream::read(void* destination, int size)
{
    check();
    return source->read(destination, size);
}

juce::int64 DeadlineInputStream::getPosition()
{
    check();
    return source->getPosition();
}

bool DeadlineInputStream::setPosition(juce::int64 position)
{
    check();
    return source->setPosition(position);
}
} // namespace pomwick::audiofile
