#pragma once

#include <juce_core/juce_core.h>

namespace ovk::files
{
// Whether two paths lead to one file, through links and other names of it (the same device and
// inode), or are the same path when neither exists yet.
struct FileIdentity
{
    static bool same(const juce::File& a, const juce::File& b);
};
} // namespace ovk::files
