#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace korvex::test
{
// How often each thread of this process has gone to sleep so far, keyed "<thread id> (<name>)":
// its voluntary context switches. Being pushed off the processor by a busy machine does not
// count, so the figures say how often a thread wakes, whatever else the machine is doing.
inline std::map<juce::String, juce::int64> sleepsByThread()
{
    std::map<juce::String, juce::int64> result;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        juce::int64 sleeps = 0;
        juce::StringArray lines;
        lines.addLines (task.getChildFile ("status").loadFileAsString());

        for (const auto& line : lines)
            if (line.startsWith ("voluntary_ctxt_switches:"))
                sleeps += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        result[task.getFileName() + " (" + task.getChildFile ("comm").loadFileAsString().trim() + ")"] = sleeps;
    }

    return result;
}

// The sleeps of the threads called `name`, summed.
inline juce::int64 sleepsOf (const juce::String& name)
{
    juce::int64 total = 0;
    for (const auto& [thread, sleeps] : sleepsByThread())
        if (thread.endsWith (" (" + name + ")"))
            total += sleeps;
    return total;
}
} // namespace korvex::test
