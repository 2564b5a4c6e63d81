#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ovk::ui::kernel
{
class IParameter
{
public:
    virtual ~IParameter() = default;
};

// One parameter seen as a normalised value 0..1 with gesture brackets around each change.
class IValueParameter : public IParameter
{
public:
    virtual void beginGesture() = 0;
    virtual void setValueNormalized(float value) = 0;
    virtual void endGesture() = 0;
    virtual float getDefaultValueNormalized() const = 0;
    virtual float getValueNormalized() const = 0;
    virtual double convertToReal(float normalised) const = 0;
    virtual float convertToNormalized(double real) const = 0;
};

// The modifier keys of a pointer event.
struct ModSet
{
    std::uint8_t command = 0;
    std::uint8_t alt = 0;
    std::uint8_t shift = 0;
    std::uint8_t control = 0;
};

enum class UnitKind : int
{
    none = 0,
    frequency = 1,
    decibels = 2,
    percent = 3,
    ratio = 4,
    milliseconds = 5,
    customAffix = 6,
};

// How a value is typed: its unit, or a custom affix before or after the number.
struct FormatSpec
{
    UnitKind unit = UnitKind::none;
    int precisionMode = 0;
    std::uint64_t reserved = 0;
    std::string affix;
    bool affixIsPrefix = false;
    int decimals = 0;
    std::string displayText;
};

// The typed value in real units: a number read in the C locale, then nothing or exactly the unit
// (case-sensitive; "kHz" multiplies by 1000). Blank, non-finite and otherwise suffixed texts are
// refused. Never clamps or rounds.
std::optional<double> parseEntryValue(const std::string& text, const FormatSpec& spec);
} // namespace ovk::ui::kernel
