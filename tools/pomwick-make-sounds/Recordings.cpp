#include "Recordings.h"

#include "Noise.h"
#include "OnePole.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick::soundmaker
{
namespace
{
constexpr double pi = std::numbers::pi;
constexpr double c3 = 130.8127826502993;   // MIDI 48
constexpr double g2 = 97.99885899318;      // MIDI 43
constexpr double gSharp1 = 51.91308719749; // MIDI 32

using Signal = std::vector<double>;

// The string rings far longer than the other objects sound.
constexpr double stringSeconds = 5.0;

juce::IIRFilter filter(const juce::IIRCoefficients& coefficients)
{
    juce::IIRFilter f;
    f.setCoefficients(coefficients);
    return f;
}

double through(juce::IIRFilter& f, double x)
{
    return static_cast<double>(f.processSingleSampleRaw(static_cast<float>(x)));
}

Signal silence(double seconds)
{
    return Signal(static_cast<std::size_t>(std::lround(seconds * sampleRate)), 0.0);
}

double timeOf(std::size_t n)
{
    return static_cast<double>(n) / sampleRate;
}

// Adds a struck mode: a sine of `frequency` starting at `start` seconds with `amplitude`,
// decaying with time constant `tau`.
void mode(Signal& out, double frequency, double amplitude, double tau, double start = 0.0, double phase = 0.0)
{
    const auto from = static_cast<std::size_t>(std::lround(start * sampleRate));
    for (std::size_t n = from; n < out.size(); ++n)
    {
        const double t = timeOf(n - from);
        const double envelope = amplitude * std::exp(-t / tau);
        if (envelope < 1e-7)
            break;
        out[n] += envelope * std::sin(2.0 * pi * frequency * t + phase);
    }
}

// One struck mode of an object: frequency in Hz, amplitude, decay time constant, start phase.
struct Mode
{
    double hz;
    double amplitude;
    double tau;
    double phase = 0.0;
};

// Adds every mode of a strike at `start` seconds, scaled by `level`.
void strike(Signal& out, std::initializer_list<Mode> modes, double start = 0.0, double level = 1.0)
{
    for (const Mode& m : modes)
        mode(out, m.hz, level * m.amplitude, m.tau, start, m.phase);
}

// Adds a burst of noise through a band-pass, decaying with `tau` from `start`.
void burst(Signal& out, Noise& noise, double centre, double q, double amplitude, double tau, double start)
{
    juce::IIRFilter band = filter(juce::IIRCoefficients::makeBandPass(sampleRate, centre, q));
    const auto from = static_cast<std::size_t>(std::lround(start * sampleRate));
    const auto length = static_cast<std::size_t>(tau * sampleRate * 12.0) + 64;
    for (std::size_t n = from; n < std::min(out.size(), from + length); ++n)
        out[n] += amplitude * std::exp(-timeOf(n - from) / tau) * through(band, noise.next());
}

// Random short ticks with a time-varying rate (events per second), each a tiny decaying burst;
// the ticks are summed into `out` unfiltered, so the caller colours them.
void crackle(Signal& out, Noise& noise, double (*rate)(double), double amplitude, double tauMin,
             double tauMax)
{
    double envelope = 0.0;
    double tau = tauMin;
    double level = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double t = timeOf(n);
        if (noise.unit() < rate(t) / sampleRate)
        {
            level = amplitude * std::pow(noise.unit(), 2.5);
            tau = tauMin + (tauMax - tauMin) * noise.unit();
            envelope = 1.0;
        }
        out[n] += level * envelope * noise.next();
        envelope *= std::exp(-1.0 / (tau * sampleRate));
    }
}

double smoothStep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A bump that rises from `from` to full at `peak` and falls back to zero at `to`.
double swell(double from, double peak, double to, double t)
{
    if (t <= from || t >= to)
        return 0.0;
    return t < peak ? smoothStep(from, peak, t) : 1.0 - smoothStep(peak, to, t);
}

// A pull of sticky tape: slips at `rate(t)` per second with some jitter, each slip a sawtooth
// step with a squeak of the tape's band, over a hiss.
Signal stickSlip(double seconds, Noise& noise, double (*rate)(double), double jitter, double band,
                 double (*level)(double))
{
    Signal out = silence(seconds);
    juce::IIRFilter squeak = filter(juce::IIRCoefficients::makeBandPass(sampleRate, band, 4.0));
    juce::IIRFilter hissBand = filter(juce::IIRCoefficients::makeBandPass(sampleRate, band * 1.8, 0.8));
    OnePole body(900.0, sampleRate);
    double phase = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double t = timeOf(n);
        phase += rate(t) * (1.0 + jitter * noise.next()) / sampleRate;
        double kick = 0.0;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            kick = 0.6 + 0.4 * noise.unit();
        }
        const double saw = phase - 0.5;
        const double rasp = body.low(saw) * 1.4 + through(squeak, kick * 3.0);
        out[n] = level(t) * (rasp + 0.25 * through(hissBand, noise.next()));
    }
    return out;
}

Signal rubberBand()
{
    // A stretched band plucked and let go: a low, buzzy twang whose pitch falls a little as
    // the band settles, with the flap of the band wobbling its level.
    Signal out = silence(1.25);
    Noise noise(0xB4AD0001u);
    double phase = 0.0;
    OnePole thwack(700.0, sampleRate);
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double t = timeOf(n);
        const double bend =
            1.0 + 0.03 * std::exp(-t / 0.06) + 0.003 * std::sin(2.0 * pi * 5.5 * t) * std::exp(-t / 0.4);
        phase += 2.0 * pi * g2 * bend / sampleRate;
        double x = 0.0;
        for (int k = 1; k <= 14; ++k)
        {
            const double stretch = k * (1.0 + 0.0008 * k * k);
            const double amplitude = std::abs(std::sin(k * pi * 0.18)) / std::pow(k, 0.9);
            const double tau = 0.55 / (1.0 + 0.35 * (k - 1));
            x += amplitude * std::exp(-t / tau) * std::sin(stretch * phase);
        }
        const double flap = 1.0 + 0.25 * std::sin(2.0 * pi * 7.3 * t) * std::exp(-t / 0.3);
        out[n] = x * flap + 0.5 * std::exp(-t / 0.012) * thwack.low(noise.next());
    }
    return out;
}

Signal paperClip()
{
    // A flicked steel wire: the bending modes of a free bar, its two planes a few hertz apart,
    // over a tick.
    Signal out = silence(0.75);
    Noise noise(0xC11F0002u);
    const double f = 8.0 * c3; // C6
    strike(out, {{f, 1.0, 0.28},
                 {f * 1.003, 0.3, 0.25, 1.1},
                 {f * 2.756, 0.6, 0.12, 0.4},
                 {f * 5.404, 0.35, 0.06, 2.0},
                 {f * 8.933, 0.2, 0.035, 0.7},
                 {f * 13.345, 0.1, 0.02, 2.9},
                 {2.0 * c3, 0.15, 0.05}});
    OnePole tick(3000.0, sampleRate);
    for (std::size_t n = 0; n < 400; ++n)
        out[n] += 0.8 * std::exp(-timeOf(n) / 0.0015) * tick.high(noise.next());
    return out;
}

Signal ruler()
{
    // A ruler held over a table edge and twanged: the clamped bar's modes, buzzing against the
    // table while it swings wide, and the slap that set it going.
    Signal out = silence(1.1);
    Noise noise(0x2B1E0003u);
    strike(out, {{c3, 1.0, 0.45},
                 {c3 * 6.267, 0.3, 0.08, 0.3},
                 {c3 * 17.55, 0.12, 0.03, 1.3},
                 {c3 * 34.39, 0.05, 0.015, 2.2}});
    for (double& x : out)
    {
        constexpr double edge = -0.35; // the table stops the downward swing
        if (x < edge)
            x = edge + 0.2 * (x - edge);
    }
    burst(out, noise, 1200.0, 1.2, 1.2, 0.008, 0.0);
    return out;
}

Signal pencil()
{
    // A pencil dropped on a desk: short wooden modes, a thump of the desk, and one bounce.
    Signal out = silence(0.32);
    Noise noise(0x9E0C0004u);
    for (const auto& [start, level] : {std::pair{0.0, 1.0}, std::pair{0.085, 0.4}})
    {
        const double f = 4.0 * c3; // C5
        strike(out,
               {{f, 1.0, 0.045},
                {f * 2.756, 0.5, 0.02, 0.5},
                {f * 5.404, 0.3, 0.012, 1.7},
                {f * 8.933, 0.15, 0.008, 2.3},
                {c3, 0.3, 0.03}},
               start, level);
        burst(out, noise, 3000.0, 0.7, 2.5 * level, 0.002, start);
    }
    return out;
}

Signal coin()
{
    // A coin tapped on its edge: the plate modes of a thin disc, each split in two so the ring
    // shimmers, decaying slowly.
    Signal out = silence(1.3);
    Noise noise(0xC0140005u);
    const double f = 16.0 * c3; // C7
    strike(out, {{f, 0.7, 0.9},
                 {f + 3.1, 0.6, 0.85, 0.9},
                 {f * 2.32, 0.45, 0.5, 0.2},
                 {f * 2.32 + 7.3, 0.4, 0.5, 1.9},
                 {f * 3.91, 0.25, 0.25, 0.6},
                 {f * 4.12, 0.2, 0.22, 2.4},
                 {f * 5.9, 0.1, 0.12, 1.3}});
    burst(out, noise, 6000.0, 0.9, 1.5, 0.001, 0.0);
    return out;
}

Signal pen()
{
    // A retractable pen clicked: a sharp press, the plastic barrel's ring and the spring, then
    // the softer click of the latch.
    Signal out = silence(0.22);
    Noise noise(0xE1E00006u);
    for (const auto& [start, level] : {std::pair{0.0, 1.0}, std::pair{0.055, 0.6}})
    {
        burst(out, noise, 4500.0, 0.8, 2.0 * level, 0.0007, start);
        strike(out, {{4.0 * c3, 0.6, 0.03}, {16.0 * c3, 0.25, 0.015, 0.8}, {4.0 * c3 * 3.2, 0.12, 0.01, 0.3}},
               start, level);
    }
    return out;
}

Signal string()
{
    // A low string plucked with a finger: a plucked-string loop (a delay line with a gentle
    // loss filter, tuned by an all-pass) excited by the shape of the pluck. It rings as a plucked
    // string does, for seconds (the loop loses about 7 dB a second), so a note left to ring keeps
    // sounding even when played well above the root.
    Signal out = silence(stringSeconds);
    Noise noise(0x57120007u);
    const double period = sampleRate / gSharp1;
    // The averaging loss filter adds half a sample; the all-pass takes the rest of the fraction.
    const auto whole = static_cast<std::size_t>(std::floor(period - 0.5 - 0.1));
    const double fraction = period - 0.5 - static_cast<double>(whole);
    const double allPass = (1.0 - fraction) / (1.0 + fraction);
    // The finger pulls the string aside at a fifth of its length: a triangle, roughened a little
    // by the skin and softened by a lowpass.
    std::vector<double> line(whole, 0.0);
    OnePole soften(2500.0, sampleRate);
    const double apex = 0.2 * static_cast<double>(whole);
    for (std::size_t i = 0; i < whole; ++i)
    {
        const double x = static_cast<double>(i);
        const double shape =
            x < apex ? x / apex : (static_cast<double>(whole) - x) / (static_cast<double>(whole) - apex);
        line[i] = soften.low(shape + 0.05 * noise.next());
    }
    double previous = 0.0;
    double allPassIn = 0.0;
    double allPassOut = 0.0;
    std::size_t at = 0;
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double x = line[at];
        const double averaged = 0.4925 * (x + previous);
        previous = x;
        const double y = allPass * averaged + allPassIn - allPass * allPassOut;
        allPassIn = averaged;
        allPassOut = y;
        line[at] = y;
        at = (at + 1) % whole;
        out[n] = x;
    }
    mode(out, gSharp1 * 2.0, 0.05, 0.05);
    return out;
}

double paperRate(double t)
{
    return 250.0 + 900.0 * swell(0.0, 0.22, 0.9, t);
}

Signal receiptPaper()
{
    // A receipt crumpled in the hand: bursts of crackle in the paper's bands, a rustle under
    // them, and the faint flutter of the strip.
    Signal out = silence(0.95);
    Noise noise(0x4EC10008u);
    Signal ticks = silence(0.95);
    crackle(ticks, noise, paperRate, 1.0, 0.0003, 0.0015);
    juce::IIRFilter low = filter(juce::IIRCoefficients::makeBandPass(sampleRate, 1800.0, 1.5));
    juce::IIRFilter mid = filter(juce::IIRCoefficients::makeBandPass(sampleRate, 3500.0, 1.8));
    juce::IIRFilter high = filter(juce::IIRCoefficients::makeBandPass(sampleRate, 6200.0, 1.5));
    OnePole rustleFilter(1000.0, sampleRate);
    // The strip flutters as a low, wide band of noise whose level wanders: paper has no tone.
    juce::IIRFilter flutterBand = filter(juce::IIRCoefficients::makeBandPass(sampleRate, 420.0, 0.6));
    OnePole wander(6.0, sampleRate);
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double t = timeOf(n);
        const double x = ticks[n];
        const double rustle = 0.08 * swell(0.0, 0.3, 0.95, t) * rustleFilter.high(noise.next());
        const double sway = std::abs(wander.low(noise.next())) * 8.0;
        const double flutter = 0.12 * swell(0.0, 0.2, 0.8, t) * sway * through(flutterBand, noise.next());
        out[n] = 1.2 * through(low, x) + through(mid, x) + 0.7 * through(high, x) + rustle + flutter;
    }
    return out;
}

// Tape comes off the roll in uneven tugs: the rate of its stick-slip releases wanders.
double dispenserRate(double t)
{
    return 700.0 + 500.0 * swell(0.0, 0.3, 0.8, t);
}

double dispenserLevel(double t)
{
    return swell(0.0, 0.05, 0.82, t) + 0.3 * swell(0.78, 0.8, 0.84, t);
}

Signal tapeDispenser()
{
    // Tape pulled off a dispenser's roll at an even speed: a steady rasp of stick and slip,
    // then the tear across the cutter's teeth.
    // The releases come at random moments (no buzz at a fixed rate), each a short burst of the
    // tape's band, over the hiss of the adhesive.
    Noise noise(0x7A9E0009u);
    Signal out = silence(1.0);
    Signal ticks = silence(1.0);
    crackle(ticks, noise, dispenserRate, 1.0, 0.0004, 0.0025);
    juce::IIRFilter tape = filter(juce::IIRCoefficients::makeBandPass(sampleRate, 1900.0, 4.0));
    juce::IIRFilter stick = filter(juce::IIRCoefficients::makeBandPass(sampleRate, 650.0, 3.0));
    juce::IIRFilter hissBand = filter(juce::IIRCoefficients::makeBandPass(sampleRate, 3800.0, 2.0));
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double level = dispenserLevel(timeOf(n));
        out[n] = level * (1.3 * through(tape, ticks[n]) + 0.8 * through(stick, ticks[n]) +
                          0.04 * through(hissBand, noise.next()));
    }
    for (int tooth = 0; tooth < 6; ++tooth)
        burst(out, noise, 3800.0, 1.5, 1.2, 0.0012, 0.8 + 0.011 * tooth);
    burst(out, noise, 2500.0, 0.6, 0.5, 0.03, 0.8);
    return out;
}

double dragRate(double t)
{
    return 60.0 + 110.0 * smoothStep(0.0, 0.6, t);
}

double dragLevel(double t)
{
    return swell(0.0, 0.08, 0.7, t) * (0.8 + 0.2 * t);
}

Signal tapeDrag()
{
    Noise noise(0x7D2A000Au);
    return stickSlip(0.7, noise, dragRate, 0.08, 1900.0, dragLevel);
}

double ripRate(double t)
{
    return 3500.0 * std::exp(-t / 0.09);
}

Signal tapeRip()
{
    // The tape torn off: the cutter's teeth in a quick row, a dense tearing crackle, a thump.
    Signal out = silence(0.35);
    Noise noise(0x7119000Bu);
    Signal ticks = silence(0.35);
    crackle(ticks, noise, ripRate, 1.0, 0.0002, 0.0008);
    juce::IIRFilter band = filter(juce::IIRCoefficients::makeBandPass(sampleRate, 3000.0, 0.9));
    for (std::size_t n = 0; n < out.size(); ++n)
        out[n] = through(band, ticks[n]);
    for (int tooth = 0; tooth < 5; ++tooth)
        burst(out, noise, 4200.0, 2.0, 1.0 - 0.12 * tooth, 0.0015, 0.012 * tooth);
    mode(out, 140.0, 0.4, 0.03, 0.01);
    return out;
}

// A wooden drawer on its runners: grainy, low friction noise whose grain follows the speed.
void slide(Signal& out, Noise& noise, double from, double to, double (*speed)(double))
{
    OnePole lowA(320.0, sampleRate);
    OnePole lowB(320.0, sampleRate);
    juce::IIRFilter grain = filter(juce::IIRCoefficients::makeBandPass(sampleRate, 650.0, 2.0));
    double phase = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double t = timeOf(n);
        if (t < from || t > to)
            continue;
        const double v = speed(t);
        phase += (18.0 + 40.0 * v) / sampleRate;
        const double stutter = 0.6 + 0.4 * std::sin(2.0 * pi * phase);
        const double rumble = lowB.low(lowA.low(noise.next()));
        out[n] += swell(from, from + 0.05, to, t) * v * stutter *
                  (3.5 * rumble + 0.25 * through(grain, noise.next()));
    }
}

double openingSpeed(double t)
{
    return 1.0 - 0.5 * smoothStep(0.0, 0.24, t);
}

double closingSpeed(double t)
{
    return 0.5 + 0.5 * smoothStep(0.0, 0.45, t);
}

// A knock of wood on wood: a few low, quickly damped modes over a short click.
void knock(Signal& out, Noise& noise, double start, double level)
{
    strike(out, {{180.0, 0.8, 0.04}, {420.0, 0.5, 0.03, 0.6}, {1130.0, 0.2, 0.015, 1.4}}, start, level);
    burst(out, noise, 2200.0, 0.8, 1.5 * level, 0.002, start);
}

Signal drawerOpen()
{
    // The cue player plays the first 0.286 s: the drawer stops against its end within them.
    Signal out = silence(0.45);
    Noise noise(0xD0E0000Cu);
    slide(out, noise, 0.0, 0.24, openingSpeed);
    knock(out, noise, 0.23, 0.6);
    return out;
}

double rattleRate(double t)
{
    return t > 0.48 && t < 0.62 ? 120.0 * (0.62 - t) / 0.14 : 0.0;
}

Signal drawerClose()
{
    // Pushed shut: the slide speeds up, the front meets the frame with a thump, and the things
    // inside rattle.
    Signal out = silence(0.7);
    Noise noise(0xD0C1000Du);
    slide(out, noise, 0.0, 0.46, closingSpeed);
    mode(out, 85.0, 1.0, 0.08, 0.47);
    knock(out, noise, 0.47, 1.0);
    Signal ticks = silence(0.7);
    crackle(ticks, noise, rattleRate, 1.0, 0.001, 0.003);
    juce::IIRFilter band = filter(juce::IIRCoefficients::makeBandPass(sampleRate, 3000.0, 1.2));
    for (std::size_t n = 0; n < out.size(); ++n)
        out[n] += 0.8 * through(band, ticks[n]);
    return out;
}

Signal slateWipe()
{
    // A felt eraser wiped across the slate in three strokes, each a swell of soft noise whose
    // colour moves with the stroke.
    Signal out = silence(0.9);
    Noise noise(0x51A7000Eu);
    OnePole body(2500.0, sampleRate);
    const std::array<std::pair<double, double>, 3> strokes{{{0.0, 0.28}, {0.3, 0.58}, {0.6, 0.88}}};
    for (std::size_t s = 0; s < strokes.size(); ++s)
    {
        const auto [from, to] = strokes[s];
        for (std::size_t n = 0; n < out.size(); ++n)
        {
            const double t = timeOf(n);
            if (t < from || t > to)
                continue;
            const double across = (t - from) / (to - from);
            const double centre = s % 2 == 0 ? 900.0 + 1800.0 * across : 2700.0 - 1800.0 * across;
            // Coefficients change with the stroke; a fresh filter each sample would click, so
            // the colour comes from mixing two fixed bands instead.
            const double x = noise.next();
            const double bright = (centre - 900.0) / 1800.0;
            out[n] += swell(from, from + 0.09, to, t) * ((1.0 - bright) * body.low(x) + 0.35 * bright * x);
        }
    }
    return out;
}

double gritRate(double t)
{
    constexpr std::array<std::pair<double, double>, 4> strokes{
        {{0.02, 0.22}, {0.27, 0.5}, {0.55, 0.75}, {0.8, 1.0}}};
    double rate = 0.0;
    for (const auto& [from, to] : strokes)
        rate += 2500.0 * swell(from, from + 0.03, to, t);
    return rate;
}

Signal slateDraw()
{
    // Chalk drawn in four strokes: dense grit of tiny ticks, and one short squeak.
    Signal out = silence(1.05);
    Noise noise(0x51AD000Fu);
    Signal ticks = silence(1.05);
    crackle(ticks, noise, gritRate, 1.0, 0.0001, 0.0004);
    juce::IIRFilter grit = filter(juce::IIRCoefficients::makeHighPass(sampleRate, 1500.0, 0.7));
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double t = timeOf(n);
        const double squeak = 0.05 * swell(0.56, 0.6, 0.68, t) *
                              std::sin(2.0 * pi * (1850.0 * t + 3.0 * std::sin(2.0 * pi * 23.0 * t)));
        out[n] = through(grit, ticks[n]) + squeak;
    }
    return out;
}

const std::array<Recording, 15> table{{
    {"object0.wav", "Rubber Band", 43, "stretched rubber", rubberBand},
    {"object1.wav", "Paper Clip", 48, "steel wire", paperClip},
    {"object2.wav", "Ruler", 48, "clamped plastic bar", ruler},
    {"object3.wav", "Pencil", 48, "wood", pencil},
    {"object4.wav", "Coin", 48, "metal disc", coin},
    {"object5.wav", "Pen", 48, "plastic and spring", pen},
    {"object6.wav", "String", 32, "plucked string", string},
    {"object7.wav", "Receipt Paper", 48, "thermal paper", receiptPaper},
    {"object8.wav", "Tape Dispenser", 48, "adhesive tape", tapeDispenser},
    {"tapedrag.wav", "Tape drag", -1, "adhesive tape", tapeDrag},
    {"taperip.wav", "Tape rip", -1, "adhesive tape", tapeRip},
    {"draweropen.wav", "Drawer open", -1, "wood", drawerOpen},
    {"drawerclose.wav", "Drawer close", -1, "wood", drawerClose},
    {"slatewipe.wav", "Slate wipe", -1, "felt on slate", slateWipe},
    {"slatedraw.wav", "Slate draw", -1, "chalk on slate", slateDraw},
}};
} // namespace

const std::array<Recording, 15>& recordings()
{
    return table;
}

std::vector<double> render(const Recording& recording)
{
    std::vector<double> signal = recording.synthesise();
    // No DC, a 30 ms fade at the very end so the cut is silent, then the peak at -1 dBFS.
    OnePole dc(12.0, sampleRate);
    for (double& x : signal)
        x = dc.high(x);
    const std::size_t fade = static_cast<std::size_t>(0.03 * sampleRate);
    for (std::size_t i = 0; i < fade && i < signal.size(); ++i)
        signal[signal.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    double peak = 0.0;
    for (double x : signal)
        peak = std::max(peak, std::abs(x));
    if (peak > 0.0)
        for (double& x : signal)
            x *= 0.891 / peak;
    return signal;
}
} // namespace pomwick::soundmaker
