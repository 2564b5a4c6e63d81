#pragma once

namespace pomwick::app
{
// SIGTERM, SIGINT and SIGHUP ask the application to quit as its close button does, so a logout, a
// `kill` or Ctrl-C in its terminal keeps the session. The handler only notes the signal and writes a
// byte to a pipe; the message thread watches the pipe's reading end (no poll on a timer) and quits.
struct QuitSignals
{
    static void install();
    // The first of those signals received, else 0.
    static int received();
    // The pipe's reading end: readable once a signal has come (-1 before `install`).
    static int readable();
};
} // namespace pomwick::app
