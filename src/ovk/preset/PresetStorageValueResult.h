#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace ovk::preset
{
// A value or the reason there is none. The value is default-constructed whenever `kind` is not ok.
template<typename T>
struct PresetStorageValueResult
{
    enum Kind : std::int32_t
    {
        ok = 0,
        invalid = 3,
        unsupported = 4,
        unreadable = 5,
    };

    std::int32_t kind = ok;
    std::string message;
    T value{};

    static PresetStorageValueResult success(T v) { return {ok, {}, std::move(v)}; }
    static PresetStorageValueResult failure(std::int32_t k, std::string text)
    {
        return {k, std::move(text), T{}};
    }

    bool succeeded() const noexcept { return kind == ok; }
};
} // namespace ovk::preset
