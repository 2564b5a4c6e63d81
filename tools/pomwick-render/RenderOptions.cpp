/*
 * Turns the program's arguments into an Options value, or into one line of error text. A single
 * table of rows drives both directions: parseOptions looks each argument up there and lets the
 * row's function change the Options, and usage prints the same rows as help. The small parsers
 * above the table check text and ranges before a row stores anything, and a returned string means
 * refusal while an empty optional means success. The first error ends the parse. Whether an option
 * suits the chosen mode is settled only after the last argument, since the mode may be named
 * anywhere on the line. Paths are only recorded here; no file is opened.
 */
#include "RenderOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace pomwick::render
{
namespace
{
using Error = std::optional<juce::String>;

juce::File fileArgument(const juce::String& value)
{
    // getChildFile resolves a relative path against the working directory and takes an absolute
    // path as it stands, so both forms are accepted.
    return juce::File::getCurrentWorkingDirectory().getChildFile(value);
}

// Reads an unsigned whole number from 0 to most, inclusive. Spaces around it are ignored; empty
// text gives nothing.
std::optional<std::uint64_t> whole(const juce::String& text, std::uint64_t most)
{
    const auto t = text.trim();
    // Digits only: strtoull would otherwise take a leading minus and wrap "-1" round to a huge
    // value.
    if (t.isEmpty() || !t.containsOnly("0123456789"))
        return std::nullopt;
    // strtoull reports overflow through errno and returns the largest 64-bit value, and it never
    // clears errno itself. For --surprise that value equals most, so 18446744073709551616 is
    // caught by errno alone and not by the range test.
    errno = 0;
    char* end = nullptr;
    // Kept in a named variable because end points into its characters when it is tested below.
    const auto utf8 = t.toStdString();
    const auto v = std::strtoull(utf8.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v > most)
        return std::nullopt;
    return v;
}

// "N" or "N:SEED" for a ready-made sketch (one sketch option per run).
Error sketchOption(Options& o, const juce::String& v, bool picture)
{
    const auto colon = v.indexOfChar(':');
    // The upper bounds 53 and 5 are written again in the messages below and in the help rows of
    // optionTable, so a change has to reach them all.
    const auto n = whole(colon < 0 ? v : v.substring(0, colon), picture ? 53 : 5);
    // An absent seed and a bad seed both come out empty here, so the next test looks at colon to
    // tell them apart. "7" is picture 7 without a seed, "7:" is refused because its seed is empty,
    // and style "3" is refused because a style must have a seed.
    const auto seed = colon < 0 ? std::nullopt : whole(v.substring(colon + 1), 0xFFFFFFFFu);
    if (!n || (colon >= 0 && !seed) || (!picture && !seed))
        return juce::String(picture
                                ? "--sketch-picture needs N[:SEED] (picture 0..53, seed 0..4294967295), not '"
                                : "--sketch-style needs N:SEED (style 0..5, seed 0..4294967295), not '") +
               v + "'.";
    (picture ? o.sketchPicture : o.sketchStyle) = static_cast<int>(*n);
    (picture ? o.sketchStyle : o.sketchPicture).reset();
    // Assigned even when there is no seed, so the stored seed belongs to the sketch just set.
    o.sketchSeed = seed ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*seed)) : std::nullopt;
    return std::nullopt;
}

// "KIND[:OPTIONS]@SECONDS" for --cue, "short|long@SECONDS" for --mascot.
std::optional<SceneRequest> sceneRequest(const juce::String& text, bool mascot)
{
    const auto at = text.lastIndexOfChar('@');
    const auto seconds = at > 0 ? parseNumber(text.substring(at + 1)) : std::nullopt;
    if (!seconds || *seconds < 0 || *seconds > Limits::maxSeconds)
        return std::nullopt;
    auto name = text.substring(0, at);
    juce::String options;
    if (const auto colon = name.indexOfChar(':'); colon >= 0)
    {
        options = name.substring(colon + 1);
        name = name.substring(0, colon);
    }
    using K = SceneRequest::Kind;
    SceneRequest r;
    r.seconds = *seconds;
    if (mascot && (name == "short" || name == "long") && options.isEmpty())
        r.kind = name == "long" ? K::longCall : K::call;
    else if (!mascot && name == "object" && options.containsOnly("123"))
    {
        // containsOnly is true for empty text, so "object@1" is accepted with all three options
        // off. Order and repeats don't matter: "31" and "113" both set options 1 and 3.
        r.kind = K::object;
        r.option1 = options.containsChar('1');
        r.option2 = options.containsChar('2');
        r.option3 = options.containsChar('3');
    }
    else if (!mascot && options.isEmpty() &&
             (name == "audition" || name == "drawer-open" || name == "drawer-close" || name == "slate"))
        r.kind = name == "audition"       ? K::audition
                 : name == "drawer-open"  ? K::drawerOpen
                 : name == "drawer-close" ? K::drawerClose
                                          : K::slate;
    else
        return std::nullopt;
    return r;
}

// Reads NOTE:START:LENGTH with an optional fourth field for the velocity. An empty field is
// refused, because parseNumber gives nothing for empty text.
std::optional<NoteRequest> noteRequest(const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens(text, ":", "");
    if (parts.size() < 3 || parts.size() > 4)
        return std::nullopt;
    const auto note = parseNumber(parts[0]);
    const auto start = parseNumber(parts[1]);
    const auto length = parseNumber(parts[2]);
    // 0.8 stands in only when the field is left out; a fourth field that isn't a number makes the
    // whole note fail.
    const auto velocity = parts.size() == 4 ? parseNumber(parts[3]) : std::optional<double>(0.8);
    // The end of the note is limited, not just its start: "60:3599:1" ends at 3600 and passes,
    // while "60:3599.5:1" is refused. A length of 0 is refused but a velocity of 0 is allowed. The
    // casts below rely on these ranges.
    if (!note || !start || !length || !velocity || *note != std::floor(*note) || *note < 0 || *note > 127 ||
        *start < 0 || *length <= 0 || *start + *length > Limits::maxSeconds || *velocity < 0 || *velocity > 1)
        return std::nullopt;
    return NoteRequest{static_cast<int>(*note), *start, *length, static_cast<float>(*velocity)};
}

// A row for an option that takes a file name.
OptionSpec fileOption(const char* name, const char* help, unsigned modes,
                      std::optional<juce::File> Options::*field)
{
    // The pointer to member is captured by value, so one helper can serve several fields of
    // Options and the stored function stays valid after this call returns.
    return {name, "FILE", help, modes,
            [field](Options& o, const juce::String& v) -> Error
            {
                o.*field = fileArgument(v);
                return std::nullopt;
            }};
}

// A row for an option that names a file to write: a path ending in "/" names a folder.
OptionSpec outputOption(const char* name, const char* help, std::optional<juce::File> Options::*field)
{
    return {name, "FILE", help, OptionSpec::renderMode,
            [field](Options& o, const juce::String& v) -> Error
            {
                // Tested on the raw text, because juce::File drops a trailing separator: once
                // converted, "out/" would look like a file named "out".
                if (v.endsWithChar('/'))
                    return "Will not write " + v +
                           ": a path ending in \"/\" names a folder, not a regular file.";
                o.*field = fileArgument(v);
                return std::nullopt;
            }};
}

// Options that each choose the same thing, so at most one of them may be given.
constexpr std::pair<const char*, const char*> conflicts[] = {
    {"--sketch-picture", "--sketch-style"},
    {"--state", "--patch"},
};

// Gives the wording that ends parseOptions' "does nothing with" message. Render has no switch of
// its own, so it is described instead.
const char* modeName(Options::Mode mode)
{
    switch (mode)
    {
    case Options::Mode::listParameters:
        return "--list-parameters";
    case Options::Mode::info:
        return "--info";
    case Options::Mode::render:
        break;
    }
    return "a render";
}

// Render is the starting value and so also means that no mode has been chosen yet. A second,
// different mode is refused whichever of the two comes first.
Error chooseMode(Options& o, Options::Mode mode)
{
    if (o.mode != Options::Mode::render && o.mode != mode)
        return juce::String("--info and --list-parameters cannot be used together.");
    o.mode = mode;
    return std::nullopt;
}

// Maps the single mode of a run to its bit in OptionSpec::modes. A new mode needs a case here and
// in modeName, or it is treated as a render.
unsigned modeBit(Options::Mode mode)
{
    switch (mode)
    {
    case Options::Mode::listParameters:
        return OptionSpec::listMode;
    case Options::Mode::info:
        return OptionSpec::infoMode;
    case Options::Mode::render:
        break;
    }
    return OptionSpec::renderMode;
}
} // namespace

// Accepts signs, fractions and exponents, so callers that need a whole number or a range test for
// it themselves.
std::optional<double> parseNumber(const juce::String& text)
{
    const auto t = text.trim();
    // The character filter keeps out forms that strtod accepts, such as "inf", "nan" and
    // hexadecimal "0x10".
    if (t.isEmpty() || !t.containsOnly("0123456789.-+eE"))
        return std::nullopt;
    char* end = nullptr;
    const auto utf8 = t.toStdString();
    const double v = std::strtod(utf8.c_str(), &end);
    // Text left over after the number is refused, as in "1e" or "1-2", where strtod stops early.
    // The isfinite test catches overflow: "1e999" comes back as infinity.
    if (end == nullptr || *end != '\0' || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Options that were not given are skipped, so the list is empty when no file is read. A new option
// that names an input file must be added to this list too.
std::vector<juce::File> Options::inputs() const
{
    std::vector<juce::File> files;
    for (const auto* f : {&state, &midi, &import, &patch})
        if (*f)
            files.push_back(**f);
    return files;
}

// The counterpart of inputs(); a new output option belongs in this list as well as in the table.
std::vector<juce::File> Options::outputs() const
{
    std::vector<juce::File> files;
    for (const auto* f : {&out, &saveState, &savePatch})
        if (*f)
            files.push_back(**f);
    return files;
}

// Built on the first call and kept for the rest of the run. parseOptions holds pointers to the
// rows and compares them, so the vector must not change afterwards. The order of the rows is the
// order of the help.
const std::vector<OptionSpec>& optionTable()
{
    using S = OptionSpec;
    static const std::vector<OptionSpec> table{
        {"--list-parameters", nullptr,
         "print every parameter: ID, name, minimum, maximum, default, automatable, value", S::listMode,
         [](Options& o, const juce::String&) { return chooseMode(o, Options::Mode::listParameters); }},
        {"--info", nullptr,
         "print the name, the latency in samples and the tail in seconds of the sound the sound options give",
         S::infoMode, [](Options& o, const juce::String&) { return chooseMode(o, Options::Mode::info); }},
        fileOption("--state", "start from a saved state (at most 16 MiB)", S::soundModes, &Options::state),
        fileOption("--patch", "start from a patch file, as the instrument opens one (at most 16 MiB)",
                   S::soundModes, &Options::patch),
        {"--preset", "NAME|POSITION",
         "start from a ready sound: a built-in starting point or saved sound by name, or by its position "
         "(the built-in rows first, then the saved sounds); applied after --state, before --set",
         S::soundModes,
         [](Options& o, const juce::String& v) -> Error
         {
             // Kept as text; whether it is a name or a position is not decided here.
             o.preset = v;
             return std::nullopt;
         }},
        {"--set", "ID=VALUE", "set a parameter (within its range; see --list-parameters); may be repeated",
         S::soundModes | S::repeatable,
         [](Options& o, const juce::String& v) -> Error
         {
             // Splits at the first '=', and eq > 0 demands an ID before it. "a=1=2" is refused
             // because "1=2" is not a number. The ID itself and the parameter's range are not
             // checked here.
             const auto eq = v.indexOfChar('=');
             const auto n = eq > 0 ? parseNumber(v.substring(eq + 1)) : std::nullopt;
             if (!n)
                 return "--set needs ID=VALUE with a number, not '" + v + "'.";
             // Repeats are kept in the order given, even when they name the same ID.
             o.sets.emplace_back(v.substring(0, eq), static_cast<float>(*n));
             return std::nullopt;
         }},
        fileOption("--midi", "play a standard MIDI file (at most 64 MiB, events within 3600 s)",
                   S::renderMode, &Options::midi),
        {"--note", "NOTE:START:LENGTH[:VELOCITY]",
         "play a note (0..127; start and length in seconds, ending by 3600 s; velocity 0..1, default 0.8); "
         "may be repeated",
         S::renderMode | S::repeatable,
         [](Options& o, const juce::String& v) -> Error
         {
             const auto n = noteRequest(v);
             if (!n)
                 return "--note needs NOTE:START:LENGTH[:VELOCITY] (note 0..127, start and length in seconds "
                        "ending by 3600, velocity 0..1), not '" +
                        v + "'.";
             o.notes.push_back(*n);
             return std::nullopt;
         }},
        {"--seconds", "S",
         "render exactly S seconds (0 to 3600); without it the render runs until the sound has died away",
         S::renderMode,
         [](Options& o, const juce::String& v) -> Error
         {
             const auto n = parseNumber(v);
             if (!n || *n < 0 || *n > Limits::maxSeconds)
                 return juce::String("--seconds needs a length from 0 to 3600, not '") + v + "'.";
             o.seconds = *n;
             return std::nullopt;
         }},
        {"--rate", "HZ", "sample rate, a whole number from 8000 to 384000 (default 48000)",
         S::renderMode | S::infoMode,
         [](Options& o, const juce::String& v) -> Error
         {
             // Any spelling of a whole number will do: "44.1e3" is 44100, while "48000.5" fails
             // the floor test.
             const auto n = parseNumber(v);
             if (!n || *n < Limits::minRate || *n > Limits::maxRate || *n != std::floor(*n))
                 return "--rate needs a whole number of hertz from 8000 to 384000, not '" + v + "'.";
             o.rate = *n;
             return std::nullopt;
         }},
        {"--block", "N", "block size, a whole number of samples from 1 to 65536 (default 512)",
         S::renderMode | S::infoMode,
         [](Options& o, const juce::String& v) -> Error
         {
             const auto n = parseNumber(v);
             if (!n || *n < 1 || *n > Limits::maxBlock || *n != std::floor(*n))
                 return "--block needs a whole number of samples from 1 to 65536, not '" + v + "'.";
             // The range test comes first, so the value is known to fit an int when it is cast.
             o.block = static_cast<int>(*n);
             return std::nullopt;
         }},
        {"--surprise", "SEED",
         "start from a randomised sound drawn from SEED (0 to 2^64 - 1), as Surprise me does", S::soundModes,
         [](Options& o, const juce::String& v) -> Error
         {
             // Uses whole rather than parseNumber, since a double cannot hold every integer above
             // 2^53 and would change large seeds. The limit has all 64 bits set.
             const auto seed = whole(v, ~std::uint64_t{0});
             if (!seed)
                 return "--surprise needs a seed from 0 to 18446744073709551615, not '" + v + "'.";
             o.surprise = *seed;
             return std::nullopt;
         }},
        {"--sketch-picture", "N[:SEED]",
         "perform catalogue picture N (0..53): centred as the sketch menu places it, or placed by SEED as "
         "the "
         "deck deals it",
         S::soundModes, [](Options& o, const juce::String& v) { return sketchOption(o, v, true); }},
        {"--sketch-style", "N:SEED",
         "perform gesture style N (0..5: Steps, Waves, Coil, Zigzag, Bounces, Scribble) drawn from SEED, "
         "snapped to the scale guide",
         S::soundModes, [](Options& o, const juce::String& v) { return sketchOption(o, v, false); }},
        {"--cue", "KIND[:OPTIONS]@S",
         "ask for a scene sound at S seconds: object (OPTIONS any of 1, 2, 3; the tape dispenser's object "
         "gives the tape cue), audition, drawer-open, drawer-close or slate; may be repeated",
         S::renderMode | S::repeatable,
         [](Options& o, const juce::String& v) -> Error
         {
             const auto r = sceneRequest(v, false);
             if (!r)
                 return "--cue needs KIND[:OPTIONS]@SECONDS (object[:123], audition, drawer-open, "
                        "drawer-close, "
                        "slate; 0 to 3600 s), not '" +
                        v + "'.";
             // --cue and --mascot append to the same list, so it follows the order of the command
             // line and not the order of the times.
             o.sceneRequests.push_back(*r);
             return std::nullopt;
         }},
        {"--mascot", "short|long@S",
         "click the mascot at S seconds: its short call, or its long one; may be repeated",
         S::renderMode | S::repeatable,
         [](Options& o, const juce::String& v) -> Error
         {
             const auto r = sceneRequest(v, true);
             if (!r)
                 return "--mascot needs short@SECONDS or long@SECONDS (0 to 3600 s), not '" + v + "'.";
             o.sceneRequests.push_back(*r);
             return std::nullopt;
         }},
        fileOption("--import",
                   "import a WAV or AIFF file (up to 30 s) as the instrument does and play it as the Object "
                   "layer",
                   S::renderMode, &Options::import),
        outputOption("--out", "write the render as a 32-bit float stereo WAV file", &Options::out),
        outputOption("--save-state", "save the state after the render", &Options::saveState),
        outputOption("--save-patch",
                     "save the sound after the render as a patch file, as the instrument does",
                     &Options::savePatch),
    };
    return table;
}

// Handles each argument in a fixed order: find its row, take its value, refuse repeats and
// conflicts, then apply it. Only a complete success returns the Options; a failure returns none of
// the values gathered so far.
Parsed parseOptions(const juce::StringArray& args)
{
    Options o;
    const auto fail = [](juce::String message) { return Parsed{std::nullopt, std::move(message)}; };
    const auto& table = optionTable();
    // Rows already applied, held as pointers into the table. The list serves the repeat test, the
    // conflict test and the mode test after the loop.
    std::vector<const OptionSpec*> used;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto row =
            std::find_if(table.begin(), table.end(), [&](const OptionSpec& s) { return arg == s.name; });
        if (row == table.end())
            return fail("Unknown argument '" + arg + "' (see --help).");
        juce::String value;
        if (row->value != nullptr)
        {
            // The next argument is taken as the value whatever it looks like, so "--out --info"
            // names a file called "--info". Only a missing or empty one is refused.
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return fail(arg + " needs " + row->value + ".");
            // Moves i on as well, so the loop does not read the value as an option.
            value = args[++i];
        }
        if ((row->modes & OptionSpec::repeatable) == 0 &&
            std::find(used.begin(), used.end(), &*row) != used.end())
            return fail(arg + " may be given only once.");
        // Compares with the options before this one, in both directions, so a pair is caught when
        // its second member arrives. The message names the two in table order, whichever came
        // first.
        for (const auto& [a, b] : conflicts)
            for (const auto* other : used)
                if ((arg == a && juce::String(other->name) == b) ||
                    (arg == b && juce::String(other->name) == a))
                    return fail(juce::String(a) + " and " + b + " cannot be used together.");
        if (auto error = row->apply(o, value))
            return fail(*error);
        used.push_back(&*row);
    }

    // This has to wait until all arguments are read: in "--block 64 --list-parameters" the mode is
    // still render when --block is applied. Here the final mode is known, --block lacks listMode,
    // and the run is refused.
    for (const auto* row : used)
        if ((row->modes & modeBit(o.mode)) == 0)
            return fail(juce::String(row->name) + " does nothing with " + modeName(o.mode) + ".");
    return Parsed{o, {}};
}

juce::String usage()
{
    juce::String text = "usage: pomwick-render [OPTION]...\n"
                        "Drives the instrument with no window and no audio device: renders notes and MIDI\n"
                        "files to a WAV file, lists the parameters or reports the latency.\n\n";
    // Shared by the padding and the wrapping below, which must agree for the help to line up.
    constexpr int column = 32;
    // An entry of 32 characters or more, such as the one for --note, gets a line to itself and its
    // help starts on the next. A shorter one is padded, which leaves at least one space before the
    // help.
    const auto line = [&text](juce::String left, const juce::String& help)
    {
        // The help wraps at 100 columns, each line starting in the help column.
        text << (left.length() >= column ? left + "\n" + juce::String::repeatedString(" ", column)
                                         : left.paddedRight(' ', column));
        int width = column;
        for (const auto& word : juce::StringArray::fromTokens(help, " ", ""))
        {
            // width is the length of the current line and the 1 is the space before the word. At
            // width 95 a word of 4 letters ends at 100 and stays, while one of 5 wraps. The first
            // word of a line is placed whatever its length, so no line is left empty.
            if (width > column && width + 1 + word.length() > 100)
            {
                text << "\n" << juce::String::repeatedString(" ", column);
                width = column;
            }
            text << (width > column ? " " : "") << word;
            width += (width > column ? 1 : 0) + word.length();
        }
        text << "\n";
    };
    for (const auto& row : optionTable())
        line(juce::String("  ") + row.name + (row.value != nullptr ? juce::String(" ") + row.value : ""),
             row.help);
    // --help has no row in the table, so its line is added by hand; parseOptions would call it an
    // unknown argument.
    line("  --help", "print this help");
    // These figures are typed out, not taken from Limits, so a change to maxSeconds,
    // silenceDecibels or silenceSeconds must be repeated here.
    text << "\nLimits: a render lasts at most 3600 s and every note or MIDI event must fall within it.\n"
            "Without --seconds the render goes on after the last event until the output has stayed\n"
            "below -96 dBFS for 2.5 s, and at most for the tail the instrument reports (12 s, or 600 s\n"
            "with a delay on). Output files are written whole or not at all: each goes to a temporary\n"
            "file beside it and replaces the old file only once everything succeeded. Only regular files\n"
            "(or new paths) are written, never an input of the same run. An option may be given once,\n"
            "except those that say they may be repeated.\n\n"
            "Exit status: 0 on success, 2 on any error (with one line on stderr).";
    return text;
}
} // namespace pomwick::render
