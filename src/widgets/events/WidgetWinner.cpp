/*
 * Puts up a banner for a winner and takes it down after a set time. OnWinner writes the texts at
 * once and notes the scoring time as the start; Tick measures from that start, so the time it is
 * given has to run on the same clock. Render draws only while displaying is true. The identity
 * block needs the elements that Initialize reads, so a winner met earlier waits as a copy until
 * then.
 */
#include "widgets/events/WidgetWinner.h"

#include <cstdio>

#include "core/model/BoundedText.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/FormatTime.h"
#include "core/ui/WidgetDraw.h"
#include "widgets/events/BannerTime.h"

namespace orvane {

namespace {
constexpr const char* kSection = "Winner";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
constexpr int32_t kDefaultDuration = 15;
constexpr std::size_t kCategoryKeySize = 34;
// The race time is shown in these sessions, the best lap in the others.
constexpr int32_t kFirstRaceSession = 10;
constexpr int32_t kLastRaceSession = 13;
constexpr double kMetresPerKilometre = 1000.0;
constexpr double kKilometresPerHourPerMetrePerSecond = 3.6;
} // namespace

WidgetWinner::WidgetWinner(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, kSection, kSection);
    categoryKey.reserve(kCategoryKeySize);
}

void WidgetWinner::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    displayDuration = reader.Int(kSection, "display.duration", kDefaultDuration);
    reader.MainImage(kSection, resources.images, image);
    identity.Read(reader, kSection, resources);
    reader.TextOnly("Winner.Time", time);
    reader.TextOnly("Winner.Distance", distance);
    reader.TextOnly("Winner.MaxSpeed", maxSpeed);
    // Only the identity had to wait: OnWinner has already set the texts and the start time, so the
    // banner's time has been running since the win.
    if (identityPending) {
        identity.Fill(pendingWinner, pendingWinner.place, pendingLeads);
        identityPending = false;
    }
    common.initialized = true;
}

void WidgetWinner::OnWinner(const ScoringInfoV01& scoring, const DriverInfo& winner,
                            const CategoryTimingTable& categories) {
    if (!common.available) {
        return;
    }
    displayStart = scoring.mCurrentET;
    const bool leads = LeadsItsCategory(categories, categoryKey, winner);
    if (common.initialized) {
        identity.Fill(winner, winner.place, leads);
    } else {
        // A copy, so the banner shows the winner as it was at the win, whatever happens to the
        // record before Initialize.
        pendingWinner = winner;
        pendingLeads = leads;
        identityPending = true;
    }
    const bool race = scoring.mSession >= kFirstRaceSession && scoring.mSession <= kLastRaceSession;
    if (race) {
        // The race time is the session clock at this scoring update, not a sum of the winner's
        // laps.
        CopyText(timeText, FormatTime(scoring.mCurrentET, true, true, true, true).c_str());
    } else {
        CopyText(timeText, FormatTime(winner.bestLap, false, false, true, true).c_str());
    }
    // Cut to the field, whatever the value: one of 1e30 m fills it and stops.
    std::snprintf(distanceText, sizeof distanceText, "%.3f km",
                  winner.distance / kMetresPerKilometre);
    // Metres per second become kilometres per hour: 85.0 * 3.6 is written "306.000 km/h".
    std::snprintf(maxSpeedText, sizeof maxSpeedText, "%.3f km/h",
                  winner.topSpeed * kKilometresPerHourPerMetrePerSecond);
    displaying = true;
}

void WidgetWinner::Tick(double now) {
    if (displaying && BannerTimeUp(now, displayStart, displayDuration)) {
        displaying = false;
    }
}

void WidgetWinner::Render(int32_t profile, const ScreenInfoV01&, DrawingResources& resources) {
    if (!common.Visible(profile) || !displaying) {
        return;
    }
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(image, resources.images, resources, offset);
    identity.Draw(resources, offset);
    if (time.available) {
        DrawTextElement(time.text, timeText, resources, offset);
    }
    if (distance.available) {
        DrawTextElement(distance.text, distanceText, resources, offset);
    }
    if (maxSpeed.available) {
        DrawTextElement(maxSpeed.text, maxSpeedText, resources, offset);
    }
}

void WidgetWinner::StartSession() {
    displaying = false;
    // A winner still waiting belongs to the session that ended; left pending, a later Initialize
    // would put its identity into the block.
    identityPending = false;
}

} // namespace orvane
