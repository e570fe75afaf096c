#include "LookAndFeel/RatioSelector.h"

namespace korvex
{
RatioSelector::RatioSelector()
    : SegmentedSelector ({ "2:1", "4:1", "8:1", "12:1", "20:1", "ALL" }, 4.0f, labelKerning, false)
{
}

void RatioSelector::setButtonSpans (const std::array<float, 2 * numButtons>& spans)
{
    setSpans ({ spans.begin(), spans.end() });
}
} // namespace korvex
