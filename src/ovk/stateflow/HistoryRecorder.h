#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace ovk::stateflow
{
namespace detail
{
// The one process-wide handler told about a recorder operation that ran off its owner thread while
// the checks are on. Does nothing until someone installs a handler.
std::function<void(const char*)>& threadAffinityHandlerRef();
} // namespace detail

// A bounded linear history of values. The entry at the cursor describes the current state; undo and
// redo move the cursor, a new record drops everything after it. At most `limit` steps are kept
// beyond the oldest entry, so at most `limit` undos are possible.
//
// Not synchronised: the owner serialises every call (the owner thread, or a lock of the caller's).
template<typename T>
class HistoryRecorder
{
public:
    struct Entry
    {
        T value;
        std::string label;
    };

    explicit HistoryRecorder(std::size_t stepLimit, bool threadChecks = true)
        : limit(stepLimit),
          owner(std::this_thread::get_id()),
          checksOff(threadChecks ? 0 : 1)
    {
    }

    void record(const T& value, std::string_view label)
    {
        checkThreadAffinity("record");
        if (cursor + 1 < entries.size())
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(cursor + 1), entries.end());
        entries.push_back({value, std::string(label)});
        cursor = entries.size() - 1;
        if (entries.size() > limit + 1)
        {
            entries.erase(entries.begin());
            if (cursor > 0)
                --cursor;
        }
    }

    void resetToInitial(const T& value)
    {
        checkThreadAffinity("resetToInitial");
        entries.clear();
        entries.push_back({value, std::string()});
        cursor = 0;
    }

    // One step back; the value of the entry now at the cursor, or an empty value at the start.
    T undo()
    {
        checkThreadAffinity("undo");
        if (cursor == 0)
            return T{};
        --cursor;
        return entries[cursor].value;
    }

    // One step forward; the value of the entry now at the cursor, or an empty value at the end.
    T redo()
    {
        checkThreadAffinity("redo");
        if (cursor + 1 >= entries.size())
            return T{};
        ++cursor;
        return entries[cursor].value;
    }

    bool canUndo() const { return cursor > 0; }
    bool canRedo() const { return cursor + 1 < entries.size(); }

    std::size_t size() const { return entries.size(); }
    std::size_t position() const { return cursor; }
    const Entry& at(std::size_t index) const { return entries[index]; }

    void checkThreadAffinity(const char* name) const
    {
        if (checksOff != 0 || std::this_thread::get_id() == owner)
            return;
        if (auto& handler = detail::threadAffinityHandlerRef())
            handler(name);
    }

private:
    std::vector<Entry> entries;
    std::size_t cursor = 0;
    std::size_t limit;
    std::thread::id owner;
    int checksOff;
};
} // namespace ovk::stateflow
