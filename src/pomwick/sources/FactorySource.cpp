#include "pomwick/sources/FactorySource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>

namespace pomwick
{
namespace
{
constexpr std::size_t totalSamples = 192000;
constexpr std::size_t pluckSamples = 24000;
constexpr double rate = 48000.0;

// Gives one raw sample at t seconds into pluck p, with nu as the noise value in -1..1. The pitch
// starts from 130.81 Hz (MIDI note 48) and rises 0.6 % per step of p % 3, so plucks 0, 1 and 2
// differ slightly.
double recipe(int object, double t, int p, double nu)
{
    const double f0 = 130.81278265 * (1.0 + 0.006 * (p % 3));
    const double omega = 2.0 * std::numbers::pi * f0;
    const double phi = omega * t;
    auto e = [t](double a) { return std::exp(-a * t); };
    switch (object)
    {
    case 0:
    {
        // The added term bends the phase, so the pitch starts 0.0008 * 35 = 2.8 % sharp and
        // settles as the exponential dies.
        const double theta = (t + 0.0008 * (1.0 - e(35.0))) * omega;
        return e(8.0 + (p % 4)) *
               (0.72 * std::sin(theta) + 0.18 * std::sin(2.008 * theta) + 0.08 * std::sin(3.02 * theta));
    }
    case 1:
        return 0.35 * e(11.0) * std::sin(phi) + 0.35 * e(18.0) * std::sin(3.71 * omega * t) +
               0.2 * e(35.0) * std::sin(6.23 * omega * t) + 0.1 * nu * e(190.0);
    case 2:
    {
        const double theta = (t + 0.0018 * (1.0 - e(18.0))) * omega;
        return e(11.0) * (0.62 * std::sin(theta) + 0.22 * std::sin(6.267 * theta) +
                          0.12 * std::sin(17.55 * theta)) +
               0.04 * nu * e(75.0);
    }
    case 3:
        return e(28.0) * (0.58 * std::sin(phi) + 0.19 * std::sin(4.18 * omega * t)) + 0.2 * nu * e(170.0);
    case 4:
        return 0.37 * e(8.0) * std::sin(phi) + 0.31 * e(14.0) * std::sin(5.43 * omega * t) +
               0.18 * e(22.0) * std::sin(9.21 * omega * t) + 0.08 * nu * e(260.0);
    case 5:
    {
        // A second noise burst, starting 26 ms after the first.
        const double b = t >= 0.026 ? std::exp(-200.0 * (t - 0.026)) : 0.0;
        return 0.42 * e(32.0) * std::sin(phi) + 0.35 * nu * (0.65 * b + e(240.0)) +
               0.18 * e(90.0) * std::sin(7.13 * omega * t);
    }
    case 6:
        return e(6.0) * (0.55 * std::sin(phi) + 0.23 * std::sin(2.0 * omega * t) +
                         0.12 * std::sin(3.0 * omega * t) + 0.06 * std::sin(5.0 * omega * t)) +
               0.025 * nu * e(220.0);
    case 7:
    {
        // The ninth power leaves only the noise peaks: 0.5 becomes about 0.002, while 1 stays 1.
        const double kappa = std::copysign(std::pow(std::abs(nu), 9.0), nu);
        const double rho = std::sin((7.0 * p + 130.0) * t);
        return 0.67 * e(9.0) * kappa * (0.65 * rho * rho + 0.35) + 0.19 * e(20.0) * std::sin(phi);
    }
    default:
    {
        const double sigma = std::sin(9.0 * std::sin(43.0 * t) + 380.0 * t);
        const double c = t >= 0.18 ? std::exp(-180.0 * (t - 0.18)) : 0.0;
        return 0.36 * e(5.0) * nu * (0.5 * sigma + 0.5) + 0.24 * nu * c + 0.27 * e(16.0) * std::sin(phi);
    }
    }
}

std::shared_ptr<const Source> synthesise(int object)
{
    Source source;
    source.name = factoryNames[static_cast<std::size_t>(object)];
    source.objectIndex = object;
    source.sampleRate = rate;
    source.left.resize(totalSamples);

    // The fixed non-zero seed makes every synthesis of an object identical; a zero state would
    // stay zero under the xorshift steps.
    std::uint32_t s = 91231u;
    for (std::size_t i = 0; i < totalSamples; ++i)
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 16 bits map 0 to -1 and 65535 to 1.
        const double nu = static_cast<double>(s & 0xFFFFu) / 32767.5 - 1.0;
        const int p = static_cast<int>(i / pluckSamples);
        // Time restarts with each pluck: sample 60000 gives p = 2 and t = 0.25.
        const double t = static_cast<double>(i % pluckSamples) / rate;
        const double x = recipe(object, t, p, nu);
        // A 0.4 ms rise and a 2 ms fall in every half second, so the plucks never click.
        const double y = x * std::min(2500.0 * t, 1.0) * std::min(500.0 * (0.5 - t), 1.0);
        source.left[i] = static_cast<float>(std::clamp(y, -0.98, 0.98));
    }
    prepareSource(source);
    return std::make_shared<const Source>(std::move(source));
}
} // namespace

std::shared_ptr<const Source> factorySource(int index)
{
    // Sounds still alive are handed out again, so a restored sound shares the drawer's copy and
    // reading many saved sounds does not synthesise the same four seconds over and over.
    static std::mutex lock;
    // Weak pointers let a sound be freed once its last holder lets go.
    static std::array<std::weak_ptr<const Source>, 9> alive;
    const int object = std::clamp(index, 0, 8);
    std::lock_guard guard(lock);
    auto& slot = alive[static_cast<std::size_t>(object)];
    if (auto existing = slot.lock())
        return existing;
    // Made under the lock, so simultaneous requests for one object cannot build two copies.
    auto made = synthesise(object);
    slot = made;
    return made;
}
} // namespace pomwick
