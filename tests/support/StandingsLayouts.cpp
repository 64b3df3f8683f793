/*
 * Builds the text of a Driver Timing layout: the main section first, then one available section
 * for each element name.
 */
#include "StandingsLayouts.h"

std::string DriverTimingLayout(int duration, std::string (*keys)(const std::string& element)) {
    std::string text =
        "[Driver Timing]\navailable=1\ndisplay.duration.unpined=" + std::to_string(duration) + "\n";
    for (const char* name : {"S1.Tag",       "S1.Tag.IfBestInCat", "S1.Tag.IfBestAllCat",
                             "S1.Value",     "S1.Value.Better",    "S1.Value.Worst",
                             "S2.Tag",       "S2.Tag.IfBestInCat", "S2.Tag.IfBestAllCat",
                             "S2.Value",     "S2.Value.Better",    "S2.Value.Worst",
                             "S3.Tag",       "S3.Tag.IfBestInCat", "S3.Tag.IfBestAllCat",
                             "S3.Value",     "S3.Value.Better",    "S3.Value.Worst",
                             "Gap",          "Gap.Better",         "Gap.Worst",
                             "Laptime",      "Laptime.Better",     "Laptime.Worst",
                             "Laptime.Best", "SelfBest",           "LeaderBest"}) {
        text += std::string("[Driver Timing.") + name + "]\navailable=1\n";
        if (keys != nullptr) {
            // The keys land under the header just written, so they belong to that element. Their
            // last line must end in a newline, or the next section header would run on from it; an
            // empty string adds nothing.
            text += keys(name);
        }
    }
    return text;
}
