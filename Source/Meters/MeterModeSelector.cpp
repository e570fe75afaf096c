#include "Meters/MeterModeSelector.h"

MeterModeSelector::MeterModeSelector()
    : SegmentedSelector ({ "IN", "GR", "OUT" }, 5.0f, labelKerning, true)
{
}
