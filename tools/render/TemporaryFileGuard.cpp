#include "TemporaryFileGuard.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace korvex::render
{
namespace
{
constexpr int guardedSignals[] = { SIGINT, SIGTERM, SIGHUP };

// Written before the handlers are installed and cleared after they are removed; the handler
// only reads it, with async-signal-safe calls.
char guardedPath[4096];
volatile std::sig_atomic_t guarding = 0;
struct sigaction previous[std::size (guardedSignals)];

extern "C" void removeGuardedFile (int signal)
{
    if (guarding != 0)
        ::unlink (guardedPath);

    // End as the signal would have: default action, raised again (blocked until we return).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset (&dfl.sa_mask);
    ::sigaction (signal, &dfl, nullptr);
    ::raise (signal);
}
} // namespace

TemporaryFileGuard::TemporaryFileGuard (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    jassert (guarding == 0);
    if (path.size() >= sizeof (guardedPath))
        return; // cannot be held; the destructor path still removes it
    std::memcpy (guardedPath, path.c_str(), path.size() + 1);
    guarding = 1;

    struct sigaction action {};
    action.sa_handler = removeGuardedFile;
    sigemptyset (&action.sa_mask);
    for (auto s : guardedSignals)
        sigaddset (&action.sa_mask, s);
    for (size_t i = 0; i < std::size (guardedSignals); ++i)
        ::sigaction (guardedSignals[i], &action, &previous[i]);
}

TemporaryFileGuard::~TemporaryFileGuard()
{
    if (guarding == 0)
        return;
    for (size_t i = 0; i < std::size (guardedSignals); ++i)
        ::sigaction (guardedSignals[i], &previous[i], nullptr);
    guarding = 0;
}
} // namespace korvex::render
