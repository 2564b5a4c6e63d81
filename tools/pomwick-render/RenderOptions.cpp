#include "RenderOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace pomwick::render
{
namespace
{
std::optional<double> number(const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty() || !t.containsOnly("0123456789.-+eE"))
        return std::nullopt;
    char* end = nullptr;
    const auto utf8 = t.toStdString();
    const double v = std::strtod(utf8.c_str(), &end);
    if (end == nullptr || *end != '\0' || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<std::uint64_t> whole(const juce::String& text, std::uint64_t most)
{
    const auto t = text.trim();
    if (t.isEmpty() || !t.containsOnly("0123456789"))
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const auto utf8 = t.toStdString();
    const auto v = std::strtoull(utf8.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v > most)
        return std::nullopt;
    return v;
}

std::optional<NoteRequest> noteRequest(const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens(text, ":", "");
    if (parts.size() < 3 || parts.size() > 4)
        return std::nullopt;
    const auto note = number(parts[0]);
    const auto start = number(parts[1]);
    const auto length = number(parts[2]);
    const auto velocity = parts.size() == 4 ? number(parts[3]) : std::optional<double>(0.8);
    if (!note || !start || !length || !velocity || *note != std::floor(*note) || *note < 0 || *note > 127 ||
        *start < 0 || *length <= 0 || *velocity < 0 || *velocity > 1)
        return std::nullopt;
    return NoteRequest{static_cast<int>(*note), *start, *length, static_cast<float>(*velocity)};
}
} // namespace

juce::String usage()
{
    return "usage: pomwick-render [--state FILE] [--set ID=VALUE]... --list-parameters\n"
           "       pomwick-render --info [--rate HZ]\n"
           "       pomwick-render [--state FILE] [--set ID=VALUE]... [--midi FILE.mid]\n"
           "                      [--note NOTE:START:LENGTH[:VELOCITY]]... [--seconds S] [--rate HZ]\n"
           "                      [--block N] [--out FILE.wav] [--save-state FILE]\n"
           "                      [--surprise SEED] [--sketch-picture N[:SEED]] [--sketch-style N:SEED]";
}

Parsed parseOptions(const juce::StringArray& args)
{
    Options o;
    const auto fail = [](juce::String message) { return Parsed{std::nullopt, std::move(message)}; };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto value = [&]() -> std::optional<juce::String>
        {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };

        if (arg == "--list-parameters")
            o.mode = Options::Mode::listParameters;
        else if (arg == "--info")
            o.mode = Options::Mode::info;
        else if (arg == "--state" || arg == "--midi" || arg == "--out" || arg == "--save-state")
        {
            const auto v = value();
            if (!v || v->isEmpty())
                return fail(arg + " needs a file name.");
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(*v);
            if (arg == "--state")
                o.state = file;
            else if (arg == "--midi")
                o.midi = file;
            else if (arg == "--out")
                o.out = file;
            else
                o.saveState = file;
        }
        else if (arg == "--set")
        {
            const auto v = value();
            const auto eq = v ? v->indexOfChar('=') : -1;
            const auto n = v && eq > 0 ? number(v->substring(eq + 1)) : std::nullopt;
            if (!n)
                return fail("--set needs ID=VALUE with a number, not '" + v.value_or("") + "'.");
            o.sets.emplace_back(v->substring(0, eq), static_cast<float>(*n));
        }
        else if (arg == "--note")
        {
            const auto v = value();
            const auto n = v ? noteRequest(*v) : std::nullopt;
            if (!n)
                return fail(
                    "--note needs NOTE:START:LENGTH[:VELOCITY] (note 0..127, times in seconds, velocity "
                    "0..1), not '" +
                    v.value_or("") + "'.");
            o.notes.push_back(*n);
        }
        else if (arg == "--seconds" || arg == "--rate" || arg == "--block")
        {
            const auto v = value();
            const auto n = v ? number(*v) : std::nullopt;
            if (arg == "--seconds")
            {
                if (!n || *n < 0 || *n > 3600)
                    return fail("--seconds needs a length from 0 to 3600.");
                o.seconds = *n;
            }
            else if (arg == "--rate")
            {
                if (!n || *n < 8000 || *n > 384000)
                    return fail("--rate needs a sample rate from 8000 to 384000 Hz.");
                o.rate = *n;
            }
            else
            {
                if (!n || *n < 1 || *n > 65536 || *n != std::floor(*n))
                    return fail("--block needs a whole number of samples from 1 to 65536.");
                o.block = static_cast<int>(*n);
            }
        }
        else if (arg == "--sketch-picture" || arg == "--sketch-style")
        {
            const bool picture = arg == "--sketch-picture";
            const auto v = value().value_or("");
            const auto colon = v.indexOfChar(':');
            const auto n = whole(colon < 0 ? v : v.substring(0, colon), picture ? 53 : 5);
            const auto seed = colon < 0 ? std::nullopt : whole(v.substring(colon + 1), 0xFFFFFFFFu);
            if (!n || (colon >= 0 && !seed) || (!picture && !seed))
                return fail(picture ? "--sketch-picture needs N[:SEED] (picture 0..53, seed 0..4294967295)."
                                    : "--sketch-style needs N:SEED (style 0..5, seed 0..4294967295).");
            (picture ? o.sketchPicture : o.sketchStyle) = static_cast<int>(*n);
            (picture ? o.sketchStyle : o.sketchPicture).reset();
            o.sketchSeed =
                seed ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*seed)) : std::nullopt;
        }
        else if (arg == "--surprise")
        {
            const auto seed = whole(value().value_or(""), ~std::uint64_t{0});
            if (!seed)
                return fail("--surprise needs a seed from 0 to 18446744073709551615.");
            o.surprise = *seed;
        }
        else
            return fail("Unknown argument '" + arg + "'.");
    }
    return Parsed{o, {}};
}
} // namespace pomwick::render
