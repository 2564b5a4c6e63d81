/*
 * Turns the argument list into a SceneOptions value in one pass from left to right, starting from
 * the defaults in the struct. Problems are reported through the error string, which the caller has
 * to check before using the rest. A repeated option overwrites its earlier value.
 */
#include "SceneOptions.h"

namespace pomwick::viewer
{
const char* SceneOptions::usage()
{
    return "usage: pomwick-stage-viewer [--frame FILE.png] [--size WxH] [--time SECONDS] [--energy 0..1]\n"
           "       [--skin thanksgiving|FILE] [--object N] [--instrument] [--cliff] [--surface N] "
           "[--face-left] [--drawer] [--tape] "
           "[--still] [--gpu] [--scale 1|2]";
}

SceneOptions SceneOptions::parse(const juce::StringArray& args)
{
    SceneOptions options;
    for (int i = 0; i < args.size(); ++i)
    {
        // An option that takes a value matches only when another argument follows, and ++i then
        // consumes that argument. A trailing "--time" therefore falls through to the final else
        // and ends up in error.
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--frame" && hasValue)
            options.frameFile = args[++i];
        else if (arg == "--size" && hasValue)
        {
            // "640x480" splits into "640" and "480". A lone "500" is both the first and the last
            // part, giving 500 by 500. Text that is not a number reads as 0 and is raised to 1, so
            // neither side is ever empty.
            const auto parts = juce::StringArray::fromTokens(args[++i], "x", "");
            options.width = juce::jlimit(1, 8192, parts[0].getIntValue());
            options.height = juce::jlimit(1, 8192, parts[parts.size() - 1].getIntValue());
        }
        else if (arg == "--skin" && hasValue)
            options.skin = args[++i];
        else if (arg == "--time" && hasValue)
            options.time = args[++i].getFloatValue();
        else if (arg == "--energy" && hasValue)
            options.energy = args[++i].getFloatValue();
        else if (arg == "--object" && hasValue)
            options.input.object = args[++i].getIntValue();
        else if (arg == "--surface" && hasValue)
            options.input.surface = args[++i].getIntValue();
        else if (arg == "--instrument")
            options.input.instrumentScene = true;
        else if (arg == "--cliff")
            options.input.verticalCliff = true;
        else if (arg == "--face-left")
            options.input.faceLeft = true;
        else if (arg == "--drawer")
            options.drawer = true;
        else if (arg == "--tape")
            options.tape = true;
        else if (arg == "--gpu")
            options.gpu = true;
        else if (arg == "--scale" && hasValue)
            options.scale = juce::jlimit(1.0f, 4.0f, args[++i].getFloatValue());
        else if (arg == "--still")
            options.animate = false;
        else
        {
            // Parsing stops at the first argument it cannot place, so error names that one and
            // later arguments are not read.
            options.error = "Unknown option " + arg + ".";
            break;
        }
    }
    return options;
}
} // namespace pomwick::viewer
