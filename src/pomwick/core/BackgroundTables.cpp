#include "pomwick/core/BackgroundTables.h"

#include <atomic>
#include <latch>
#include <memory>
#include <new>
#include <thread>

namespace pomwick
{
namespace
{
class TableBuild
{
public:
    TableBuild()
        : thread(
              [this]
              {
                  try
                  {
                      tables = std::make_unique<const BackgroundTables::Tables>();
                      built.store(tables.get(), std::memory_order_release);
                  }
                  catch (const std::bad_alloc&)
                  {
                      // Left unbuilt: the bank sounds, calls and cues stay silent rather than end the process.
                  }
                  done.count_down();
              })
    {
    }
    ~TableBuild() { thread.join(); }
    TableBuild(const TableBuild&) = delete;
    TableBuild& operator=(const TableBuild&) = delete;

    const BackgroundTables::Tables* await()
    {
        done.wait();
        return tables.get();
    }

    std::atomic<const BackgroundTables::Tables*> built{nullptr};

private:
    std::unique_ptr<const BackgroundTables::Tables> tables;
    std::latch done{1};
    std::thread thread; // last: starts once everything it uses is in place
};

// Where the audio thread looks, apart from the build so that looking never starts it.
std::atomic<TableBuild*> started{nullptr};

TableBuild& build()
{
    static TableBuild instance;
    started.store(&instance, std::memory_order_release);
    return instance;
}
} // namespace

void BackgroundTables::start()
{
    build();
}

const BackgroundTables::Tables* BackgroundTables::await()
{
    return build().await();
}

const BackgroundTables::Tables* BackgroundTables::ready() noexcept
{
    const TableBuild* b = started.load(std::memory_order_acquire);
    return b == nullptr ? nullptr : b->built.load(std::memory_order_acquire);
}
} // namespace pomwick
