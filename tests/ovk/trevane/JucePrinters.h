#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Readable failure messages for JUCE values in GoogleTest assertions (found by argument lookup).
namespace juce
{
inline void PrintTo(const String& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const File& file, std::ostream* out)
{
    *out << '"' << file.getFullPathName().toStdString() << '"';
}
} // namespace juce
