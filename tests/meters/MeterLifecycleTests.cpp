#include <gtest/gtest.h>

#include "Meters/KorvexNeedleVU.h"
#include "Meters/KorvexThdMeter.h"
#include "Meters/KorvexThdScope.h"
#include "Meters/MeterModeSelector.h"
#include "Processor/KorvexAudioProcessor.h"

#include <memory>

using namespace korvex;

namespace
{
// The displays as the editor will hold them: by value, in a parent, sized to the panel layout.
struct MeterSet : juce::Component
{
    explicit MeterSet (KorvexAudioProcessor& p)
        : vuMeter (p),
          thdScope (&p.meterThd, p.parameterState.getRawParameterValue ("power")),
          thdMeter (&p.meterThd, p.parameterState.getRawParameterValue ("power"))
    {
        for (auto* c : std::initializer_list<juce::Component*> { &vuMeter, &meterModeSelector, &thdScope, &thdMeter })
            addAndMakeVisible (c);

        meterModeSelector.setVertical (false);
        meterModeSelector.setSelectedIndex (1);
        meterModeSelector.onChange = [this] (int m) { vuMeter.setMode (m); };
        vuMeter.setMode (1);

        vuMeter.setBounds (675, 137, 390, 246);
        meterModeSelector.setBounds (674, 398, 393, 45);
        thdScope.setBounds (43, 490, 92, 93);
        thdMeter.setBounds (166, 524, 662, 52);
        setSize (1100, 630);
    }

    KorvexNeedleVU vuMeter;
    MeterModeSelector meterModeSelector;
    KorvexThdScope thdScope;
    KorvexThdMeter thdMeter;
};

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

TEST (MeterLifecycle, HundredCreateDestroyCyclesWithRunningTimers)
{
    KorvexAudioProcessor processor;
    processor.meterGainReductionDb = 6.0f;
    processor.meterThd = 0.7f;

    int cyclesWhereTimersRan = 0;

    for (int cycle = 0; cycle < 100; ++cycle)
    {
        auto meters = std::make_unique<MeterSet> (processor);
        ASSERT_TRUE (meters->vuMeter.isTimerRunning());
        ASSERT_TRUE (meters->thdMeter.isTimerRunning());
        ASSERT_TRUE (meters->thdScope.isTimerRunning());

        // Paint once so the cached face and its image exist when the set goes.
        auto snapshot = meters->createComponentSnapshot (meters->getLocalBounds());
        ASSERT_TRUE (snapshot.isValid());

        pumpMessages (40);

        if (meters->vuMeter.getNeedleDb() > 0.0f && meters->thdMeter.getSmoothedThd() > 0.0f
            && meters->thdScope.getSmoothedThd() > 0.0f)
            ++cyclesWhereTimersRan;

        meters.reset();
        pumpMessages (2);   // a stopped timer must not fire into the freed objects
    }

    EXPECT_GT (cyclesWhereTimersRan, 50) << "the timers should have fired while the loop was pumped";
}
