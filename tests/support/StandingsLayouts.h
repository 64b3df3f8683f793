#pragma once
// Layout files of the standings widgets shared by their tests (no drawing: both builds).

#include <string>

// The Driver Timing widget file with all 27 elements available; keys(name), when given,
// adds keys to the section of the element so named ("S1.Value.Better", "Gap", ...).
std::string DriverTimingLayout(int duration = 10,
                               std::string (*keys)(const std::string& element) = nullptr);
