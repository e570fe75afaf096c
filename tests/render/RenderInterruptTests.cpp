// korvex-render interrupted by a signal while it writes: the process ends as the signal says,
// and the temporary file it was writing is gone.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace korvex::render::test;

#ifdef KORVEX_RENDER_BINARY
namespace
{
class RenderInterrupt : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (RenderInterrupt, SignalRemovesTheTemporaryFile)
{
    const int signal = GetParam();
    TempFolder folder;
    // One sample per block makes a minute of audio take long enough to be caught mid-way.
    const auto in = folder / "long.wav";
    ASSERT_TRUE (writeAudio (in, sine (1, 48000 * 60, 48000.0, 110.0, 0.5f), 48000.0, 16));
    const auto out = folder / "out.flac";

    const std::string binary = KORVEX_RENDER_BINARY;
    const std::string inPath = in.getFullPathName().toStdString(), outPath = out.getFullPathName().toStdString();
    const char* argv[] = { binary.c_str(), "--block", "1", "--no-progress", "-q", inPath.c_str(), outPath.c_str(), nullptr };
    pid_t pid = 0;
    ASSERT_EQ (::posix_spawn (&pid, binary.c_str(), nullptr, nullptr, const_cast<char**> (argv), environ), 0);

    // Wait for the temporary file to appear (and hold some audio), then interrupt.
    bool sawTemp = false;
    for (int i = 0; i < 3000 && ! sawTemp; ++i)
    {
        for (const auto& f : folder.dir.findChildFiles (juce::File::findFiles, false, "*_temp*"))
            sawTemp = sawTemp || f.getSize() > 1000;
        if (! sawTemp)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    ::kill (pid, signal);
    int status = 0;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);

    ASSERT_TRUE (sawTemp) << "the render never started writing";
    ASSERT_TRUE (WIFSIGNALED (status)) << "the render finished before the signal arrived (status " << status << ")";
    EXPECT_EQ (WTERMSIG (status), signal);
    EXPECT_FALSE (out.exists());
    const auto left = folder.dir.findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (left.size(), 1) << "left behind: " << left.getLast().getFileName();
    EXPECT_EQ (left.getFirst(), in);
}

INSTANTIATE_TEST_SUITE_P (Signals, RenderInterrupt, ::testing::Values (SIGINT, SIGTERM, SIGHUP),
                          [] (const auto& info) { return std::string (::sigabbrev_np (info.param)); });
#endif
