#pragma once

#include <juce_core/juce_core.h>

namespace korvex::render
{
// While it lives, SIGINT, SIGTERM and SIGHUP remove `file` before the process ends the way
// the signal would have ended it. One guard at a time; the previous handlers come back when it
// goes. (The temporary file's own destructor removes it on every ordinary way out.)
class TemporaryFileGuard
{
public:
    explicit TemporaryFileGuard (const juce::File& file);
    ~TemporaryFileGuard();

    TemporaryFileGuard (const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator= (const TemporaryFileGuard&) = delete;
};
} // namespace korvex::render
