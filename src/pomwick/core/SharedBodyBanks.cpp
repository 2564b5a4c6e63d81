#include "pomwick/core/SharedBodyBanks.h"

#include <atomic>
#include <latch>
#include <memory>
#include <new>
#include <thread>

namespace pomwick
{
namespace
{
class BankBuild
{
public:
    BankBuild()
        : thread(
              [this]
              {
                  try
                  {
                      banks = std::make_unique<const SharedBodyBanks::Banks>();
                      built.store(banks.get(), std::memory_order_release);
                  }
                  catch (const std::bad_alloc&)
                  {
                      // Left unbuilt: the bank sounds stay silent rather than end the process.
                  }
                  done.count_down();
              })
    {
    }
    ~BankBuild() { thread.join(); }
    BankBuild(const BankBuild&) = delete;
    BankBuild& operator=(const BankBuild&) = delete;

    const SharedBodyBanks::Banks* await()
    {
        done.wait();
        return banks.get();
    }

    std::atomic<const SharedBodyBanks::Banks*> built{nullptr};

private:
    std::unique_ptr<const SharedBodyBanks::Banks> banks;
    std::latch done{1};
    std::thread thread; // last: starts once everything it uses is in place
};

// Where the audio thread looks, apart from the build so that looking never starts it.
std::atomic<BankBuild*> started{nullptr};

BankBuild& build()
{
    static BankBuild instance;
    started.store(&instance, std::memory_order_release);
    return instance;
}
} // namespace

void SharedBodyBanks::start()
{
    build();
}

const SharedBodyBanks::Banks* SharedBodyBanks::await()
{
    return build().await();
}

const SharedBodyBanks::Banks* SharedBodyBanks::ready() noexcept
{
    const BankBuild* b = started.load(std::memory_order_acquire);
    return b == nullptr ? nullptr : b->built.load(std::memory_order_acquire);
}
} // namespace pomwick
