#include "LookAndFeel/RatioSelector.h"

namespace korvex
{
RatioSelector::RatioSelector()
    : SegmentedSelector (juce::StringArray (params::ratios::panelLabels.data(), numButtons), 4.0f, labelKerning, false)
{
}

void RatioSelector::setButtonSpans (const std::array<float, 2 * numButtons>& spans)
{
    setSpans ({ spans.begin(), spans.end() });
}
} // namespace korvex
