#pragma once

namespace pomwick::app
{
// SIGTERM, SIGINT and SIGHUP ask the application to quit as its close button does, so a logout, a
// `kill` or Ctrl-C in its terminal keeps the session. The handler only notes the signal; the message
// thread polls `received` and quits.
struct QuitSignals
{
    static void install();
    // The first of those signals received, else 0.
    static int received();
};
} // namespace pomwick::app
