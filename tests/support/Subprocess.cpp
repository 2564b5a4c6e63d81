/*
 * Runs a program as a child process and collects its output, error output, exit code and peak
 * memory. The parent reads both pipes together until each is closed or the deadline passes, so a
 * child that fills one pipe is not left blocked while the other is read. It then closes what is
 * left and waits for the child, which also yields the memory figure.
 */
#include "pomwick_test/Subprocess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pomwick::test
{
Subprocess::Run Subprocess::run(const std::string& program, const std::vector<std::string>& arguments)
{
    return run(program, arguments, Options{});
}

Subprocess::Run Subprocess::run(const std::string& program, const std::vector<std::string>& arguments,
                                const Options& options)
{
    Run result;
    int out[2], err[2];
    // Close-on-exec keeps the original pipe ends out of the new program; the copies dup2() makes
    // as descriptors 1 and 2 do not inherit the flag.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return result;

    // Built before the fork, so the child need not allocate. The pointers borrow from `program`
    // and `arguments`, and execv needs the closing null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0)
    {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (options.fileSizeLimit)
        {
            // Resource limits survive execv, so this one binds the program and not the parent.
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && child > 0)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            result.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        // Zero is a timeout and a negative value an error such as an interrupting signal; either
        // way the loop checks the deadline again.
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0)
            continue;
        for (int i = 0; i < 2; ++i)
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP)) != 0)
            {
                char buffer[4096];
                const auto n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0)
                    (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
                else
                {
                    ::close(fds[i].fd);
                    // poll() ignores negative descriptors, so the other pipe can still be waited
                    // on.
                    fds[i].fd = -1;
                    --open;
                }
            }
    }
    for (const auto& f : fds)
        if (f.fd >= 0)
            ::close(f.fd);
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child)
    {
        result.peakMemoryKilobytes = usage.ru_maxrss;
        // A child ended by a signal, as after a timeout, has no exit status, so exitCode keeps its
        // initial value.
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
    }
    return result;
}
} // namespace pomwick::test
