#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pomwick::test
{
// Runs a program as a child process and collects what it printed, for tests of command-line
// tools. A program still running after the timeout is killed (`timedOut` then holds).
struct Subprocess
{
    struct Options
    {
        std::optional<std::uint64_t> fileSizeLimit; // RLIMIT_FSIZE in the child, in bytes
        int timeoutSeconds = 120;
    };

    struct Run
    {
        int exitCode = -1; // -1 when the program did not exit normally (killed by a signal)
        std::string out, err;
        bool timedOut = false;
        long peakMemoryKilobytes = 0; // the child's largest resident set
    };

    static Run run(const std::string& program, const std::vector<std::string>& arguments);
    static Run run(const std::string& program, const std::vector<std::string>& arguments,
                   const Options& options);
};
} // namespace pomwick::test
