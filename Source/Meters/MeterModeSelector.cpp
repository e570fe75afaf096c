#include "Meters/MeterModeSelector.h"

namespace korvex
{
MeterModeSelector::MeterModeSelector()
    : SegmentedSelector ({ "IN", "GR", "OUT" }, 5.0f, labelKerning, true)
{
}
} // namespace korvex
