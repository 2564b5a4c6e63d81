/*
 * Both closures keep a copy of the getter, so they outlast the caller's own getter object, and
 * pass their arguments on unchanged to the aperture that it returns at that moment.
 */
#include "ovk/trevane/detachable/DetachableApertureCallbacks.h"

#include "ovk/trevane/IrisAperture.h"

namespace ovk::trevane
{
std::function<void(bool, bool)> makeSetContainerOpenCallback(const ApertureGetter& aperture)
{
    return [aperture](bool open, bool animate)
    {
        if (auto* a = aperture ? aperture() : nullptr)
            a->setOpen(open, animate);
    };
}

std::function<void(juce::Component*)> makeSetContainerContentCallback(const ApertureGetter& aperture)
{
    return [aperture](juce::Component* content)
    {
        if (auto* a = aperture ? aperture() : nullptr)
            a->setContent(content);
    };
}
} // namespace ovk::trevane
