/*
 * Shows the followed car's splits, lap time and gap, beside its own best lap and its category's.
 * Each Update settles the record tags, then picks one of three displays: no times for a finished
 * car, the lap just completed during the first seconds of the next one, or the running times. The
 * chosen display fills the texts and raises the active flag of the variant that fits each value.
 * Render reads those flags and draws the variant in place of the base element.
 */
#include "widgets/standings/DriverTiming.h"

#include <cstring>
#include <initializer_list>

#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/FormatTime.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {

constexpr const char* kSection = "Driver Timing";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
constexpr std::size_t kAccountNameBytes = 32;

template <std::size_t N> void ShowTime(char (&field)[N], double seconds) {
    FormatTime(field, N, seconds, false, false, true, true);
}

template <std::size_t N> void ShowNoTime(char (&field)[N]) {
    CopyText(field, kNoTime);
}

// The text is read only when available; Update and Render test the same flag before they use it.
void ReadBest(const ElementReader& reader, const char* section, DriverTiming::Best& best) {
    best.available = reader.Available(section);
    if (best.available) {
        reader.Text(section, best.text);
    }
}

// The first variant that is available and active, else the base when it is available.
const WidgetElement* Chosen(std::initializer_list<const DriverTiming::Variant*> variants,
                            const WidgetElement& base) {
    for (const DriverTiming::Variant* variant : variants) {
        if (variant->available && variant->active) {
            return variant;
        }
    }
    // A variant can be drawn even though its base is unavailable. Null means that neither applies,
    // and DrawChosen then draws nothing.
    return base.available ? &base : nullptr;
}

void DrawChosen(const WidgetElement* element, const char* text, DrawingResources& resources,
                DrawOffset offset) {
    if (element == nullptr) {
        return;
    }
    DrawImageElement(element->image, resources.images, resources, offset);
    DrawTextElement(element->text, text, resources, offset);
}

} // namespace

DriverTiming::DriverTiming(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "DriverTiming", kSection);
}

DriverTiming::~DriverTiming() = default;

void DriverTiming::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    // The key's spelling is the one the layouts use.
    displayDurationUnpinned = reader.Int(kSection, "display.duration.unpined", 10);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    const auto& images = resources.images;
    reader.MainImage(kSection, images, mainImage);

    // Variants are read whatever their base's "available" says.
    reader.Element("Driver Timing.S1.Tag", images, s1Tag);
    reader.ElementVariant("Driver Timing.S1.Tag.IfBestInCat", images, s1Tag, s1TagIfBestInCat);
    reader.ElementVariant("Driver Timing.S1.Tag.IfBestAllCat", images, s1Tag, s1TagIfBestAllCat);
    reader.Element("Driver Timing.S1.Value", images, s1Value);
    reader.ElementVariant("Driver Timing.S1.Value.Better", images, s1Value, s1ValueBetter);
    reader.ElementVariant("Driver Timing.S1.Value.Worst", images, s1Value, s1ValueWorst);
    reader.Element("Driver Timing.S2.Tag", images, s2Tag);
    reader.ElementVariant("Driver Timing.S2.Tag.IfBestInCat", images, s2Tag, s2TagIfBestInCat);
    reader.ElementVariant("Driver Timing.S2.Tag.IfBestAllCat", images, s2Tag, s2TagIfBestAllCat);
    reader.Element("Driver Timing.S2.Value", images, s2Value);
    reader.ElementVariant("Driver Timing.S2.Value.Better", images, s2Value, s2ValueBetter);
    reader.ElementVariant("Driver Timing.S2.Value.Worst", images, s2Value, s2ValueWorst);
    reader.Element("Driver Timing.S3.Tag", images, s3Tag);
    reader.ElementVariant("Driver Timing.S3.Tag.IfBestInCat", images, s3Tag, s3TagIfBestInCat);
    reader.ElementVariant("Driver Timing.S3.Tag.IfBestAllCat", images, s3Tag, s3TagIfBestAllCat);
    reader.Element("Driver Timing.S3.Value", images, s3Value);
    reader.ElementVariant("Driver Timing.S3.Value.Better", images, s3Value, s3ValueBetter);
    reader.ElementVariant("Driver Timing.S3.Value.Worst", images, s3Value, s3ValueWorst);
    reader.Element("Driver Timing.Gap", images, gap);
    reader.ElementVariant("Driver Timing.Gap.Better", images, gap, gapBetter);
    reader.ElementVariant("Driver Timing.Gap.Worst", images, gap, gapWorst);
    reader.Element("Driver Timing.Laptime", images, laptime);
    reader.ElementVariant("Driver Timing.Laptime.Better", images, laptime, laptimeBetter);
    reader.ElementVariant("Driver Timing.Laptime.Worst", images, laptime, laptimeWorst);
    reader.ElementVariant("Driver Timing.Laptime.Best", images, laptime, laptimeBest);
    ReadBest(reader, "Driver Timing.SelfBest", selfBest);
    ReadBest(reader, "Driver Timing.LeaderBest", leaderBest);
    common.initialized = true;
}

void DriverTiming::Update(const ScoringInfoV01&, const VehicleScoringInfoV01& vehicle,
                          const DriverInfo& driver, const TimingInfo& overall,
                          const TimingInfo& category) {
    if (!common.available) {
        return;
    }
    focusedInField = true;
    // Another account name means that another car is followed. The flag holds back the
    // completed-lap display, which would otherwise come up for a lap finished before the switch;
    // ShowLive lowers it once the car is far enough into its lap. Comparison and copy both stop at
    // the same 32 bytes.
    if (std::strncmp(driver.accountName, focusedAccountName, kAccountNameBytes) != 0) {
        CopyText(focusedAccountName, sizeof focusedAccountName, driver.accountName,
                 kAccountNameBytes);
        focusChanged = true;
    }
    UpdateRecordTags(driver, overall, s1TagIfBestAllCat, s2TagIfBestAllCat, s3TagIfBestAllCat);
    UpdateRecordTags(driver, category, s1TagIfBestInCat, s2TagIfBestInCat, s3TagIfBestInCat);

    // The order matters: a finished car shows no times whatever else holds. A completed lap stays
    // up while the new lap has no first split and is younger than the display time: with 10
    // seconds it still shows at 9.9 and gives way to the live times at 10.0, or sooner if sector 1
    // is done by then.
    if (vehicle.mFinishStatus != 0) {
        ShowFinished();
    } else if (vehicle.mCurSector1 <= 0.0 && vehicle.mLastLapTime > 0.0 &&
               static_cast<double>(displayDurationUnpinned) > vehicle.mTimeIntoLap &&
               !focusChanged) {
        ShowCompletedLap(vehicle, driver, overall);
    } else {
        ShowLive(vehicle, driver);
    }

    if (selfBest.available) {
        if (vehicle.mBestLapTime > 0.0) {
            ShowTime(selfBest.valueText, driver.bestLap);
        } else {
            ShowNoTime(selfBest.valueText);
        }
    }
    if (leaderBest.available) {
        // This is the best lap of the whole category, whichever car set it, and not that of the
        // car in the lead.
        if (category.bestLap > 0.0) {
            ShowTime(leaderBest.valueText, category.bestLap);
        } else {
            ShowNoTime(leaderBest.valueText);
        }
    }
}

// Marks the records this car holds, in the whole field or in its category depending on the record
// passed. The third tag, S3, follows the lap record and not one for a third sector, as the S3
// value is the time of the whole lap. The car's own best must be above zero, so a car without a
// time gets no tag whatever slot the record names.
void DriverTiming::UpdateRecordTags(const DriverInfo& driver, const TimingInfo& record,
                                    Variant& sector1, Variant& sector2, Variant& lap) {
    sector1.active = driver.bestSector1 > 0.0 && record.bestSector1SlotId == driver.slotId;
    sector2.active = driver.bestSector2 > 0.0 && record.bestSector2SlotId == driver.slotId;
    lap.active = driver.bestLap > 0.0 && record.bestLapSlotId == driver.slotId;
}

// Clearing lapCompleteShown hides the panel unless it is pinned; a pinned one stays up without
// times. The record tags and the two best laps are not touched here.
void DriverTiming::ShowFinished() {
    lapCompleteShown = false;
    for (Variant* variant :
         {&s1ValueBetter, &s1ValueWorst, &s2ValueBetter, &s2ValueWorst, &s3ValueBetter,
          &s3ValueWorst, &gapBetter, &gapWorst, &laptimeBetter, &laptimeWorst, &laptimeBest}) {
        variant->active = false;
    }
    ShowNoTime(s1Value.valueText);
    ShowNoTime(s2Value.valueText);
    ShowNoTime(s3Value.valueText);
    ShowNoTime(laptime.valueText);
    gap.valueText[0] = '\0';
}

// Fills S3, gap and lap time from the last lap. S1 and S2 are left alone, so they keep the splits
// and variants that the last live update wrote.
void DriverTiming::ShowCompletedLap(const VehicleScoringInfoV01& vehicle, const DriverInfo& driver,
                                    const TimingInfo& overall) {
    lapCompleteShown = true;
    for (Variant* variant : {&laptimeBetter, &laptimeWorst, &laptimeBest, &gapBetter, &gapWorst,
                             &s3ValueBetter, &s3ValueWorst}) {
        variant->active = false;
    }
    const double lap = vehicle.mLastLapTime;
    // A new best compares equal: the best times were taken before this update.
    if (lap <= driver.bestLap || driver.bestLap <= 0.0) {
        s3ValueBetter.active = true;
    } else if (lap > driver.bestLap) {
        s3ValueWorst.active = true;
    }
    ShowTime(s3Value.valueText, lap);

    // With a best of 90.2, a lap of 91.0 gives 0.8 and is worse. A lap of 90.2 that has just
    // become the best, after a previous best of 90.5, gives -0.3 and is better.
    double difference = lap - driver.bestLap;
    if (s3ValueBetter.active) {
        // Against the best before this lap; with no best to compare (a lap the host did
        // not count, or the first best) there is no gap, not the whole lap as one.
        difference = driver.bestLap > 0.0 && driver.previousBestLap > 0.0
                         ? lap - driver.previousBestLap
                         : 0.0;
    }
    ShowGap(difference);
    if (difference < 0.0) {
        // Holding the overall record is not enough, as the car may have set it on an earlier lap.
        // The record must also be no faster than this lap.
        if (overall.bestLapSlotId == driver.slotId && overall.bestLap >= lap) {
            laptimeBest.active = true;
        } else {
            laptimeBetter.active = true;
        }
    } else if (difference > 0.0) {
        laptimeWorst.active = true;
    }
    ShowTime(laptime.valueText, lap);
}

void DriverTiming::ShowLive(const VehicleScoringInfoV01& vehicle, const DriverInfo& driver) {
    lapCompleteShown = false;
    // The lap is now too old for the completed-lap display, so the switch of car need not be
    // remembered: the next lap this car completes may be shown.
    if (vehicle.mTimeIntoLap >= static_cast<double>(displayDurationUnpinned)) {
        focusChanged = false;
    }
    for (Variant* variant : {&laptimeBetter, &laptimeWorst, &laptimeBest, &gapBetter, &gapWorst}) {
        variant->active = false;
    }
    // A car in the pits, or one with no lap started, shows no running lap time.
    const bool running = vehicle.mLapStartET > 0.0 && !vehicle.mInPits;
    if (running) {
        ShowTime(laptime.valueText, driver.timeIntoLap);
    } else {
        ShowNoTime(laptime.valueText);
    }

    // Each split done is compared with the same split of the best lap; none yet is better.
    auto split = [](double time, double best, Variant& better, Variant& worst) {
        // A split of 30.5 against a best of 30.2 is worse and returns 0.3. With no best the split
        // counts as better but returns 0.0, so the gap gets neither variant.
        better.active = best > time || best <= 0.0;
        worst.active = !better.active && time > best;
        return best > 0.0 ? time - best : 0.0;
    };
    s1ValueBetter.active = false;
    s1ValueWorst.active = false;
    const bool sector1Done = vehicle.mCurSector1 > 0.0;
    if (sector1Done) {
        ShowTime(s1Value.valueText, vehicle.mCurSector1);
        // Both splits share the one gap text. Sector 1's gap stays up while sector 2 is being
        // driven, and sector 2's then overwrites it, so this block has to run before the next.
        ShowGap(split(vehicle.mCurSector1, driver.bestLapSector1, s1ValueBetter, s1ValueWorst));
    } else {
        if (running) {
            ShowTime(s1Value.valueText, driver.timeIntoLap);
        } else {
            ShowNoTime(s1Value.valueText);
        }
        gap.valueText[0] = '\0';
    }

    s2ValueBetter.active = false;
    s2ValueWorst.active = false;
    const bool sector2Done = vehicle.mCurSector2 > 0.0;
    if (sector2Done) {
        ShowTime(s2Value.valueText, vehicle.mCurSector2);
        ShowGap(split(vehicle.mCurSector2, driver.bestLapSector2, s2ValueBetter, s2ValueWorst));
    } else if (sector1Done) {
        // The running value counts from the start of the lap, not from the last split: 45 seconds
        // into the lap, S2 shows 45 seconds.
        ShowTime(s2Value.valueText, driver.timeIntoLap);
    } else {
        ShowNoTime(s2Value.valueText);
        gap.valueText[0] = '\0';
    }

    // S3 has no verdict while the lap runs; ShowCompletedLap gives it one when the lap is over.
    s3ValueBetter.active = false;
    s3ValueWorst.active = false;
    if (sector2Done) {
        ShowTime(s3Value.valueText, driver.timeIntoLap);
    } else {
        ShowNoTime(s3Value.valueText);
    }
}

// Writes the gap and picks its variant: 0.3 gets a plus sign and the worse one, -0.3 the better
// one, and 0.0 neither.
void DriverTiming::ShowGap(double difference) {
    gapBetter.active = false;
    gapWorst.active = false;
    if (difference > 0.0) {
        gap.valueText[0] = '+';
        // The plus sign takes the first character, so the time starts one further on and has one
        // byte less room.
        FormatTime(gap.valueText + 1, sizeof gap.valueText - 1, difference, false, false, true,
                   true);
        gapWorst.active = true;
        return;
    }
    ShowTime(gap.valueText, difference);
    gapBetter.active = difference < 0.0;
}

// Hides the panel even when it is pinned. The next Update for an available widget sets
// focusedInField again.
void DriverTiming::FocusedCarMissing() {
    focusedInField = false;
    lapCompleteShown = false;
}

void DriverTiming::Render(int32_t profile, const ScreenInfoV01&, DrawingResources& resources) {
    if (!common.Visible(profile) || !focusedInField || !(pinned || lapCompleteShown)) {
        return;
    }
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(mainImage, resources.images, resources, offset);
    // The order in the list is the priority: both tags can be active at once, and the record over
    // all categories then wins.
    DrawChosen(Chosen({&s1TagIfBestAllCat, &s1TagIfBestInCat}, s1Tag), "S1", resources, offset);
    // A variant changes only the look. The text is the base's valueText, the one that Update
    // writes.
    DrawChosen(Chosen({&s1ValueBetter, &s1ValueWorst}, s1Value), s1Value.valueText, resources,
               offset);
    DrawChosen(Chosen({&s2TagIfBestAllCat, &s2TagIfBestInCat}, s2Tag), "S2", resources, offset);
    DrawChosen(Chosen({&s2ValueBetter, &s2ValueWorst}, s2Value), s2Value.valueText, resources,
               offset);
    DrawChosen(Chosen({&s3TagIfBestAllCat, &s3TagIfBestInCat}, s3Tag), "S3", resources, offset);
    DrawChosen(Chosen({&s3ValueBetter, &s3ValueWorst}, s3Value), s3Value.valueText, resources,
               offset);
    DrawChosen(Chosen({&gapBetter, &gapWorst}, gap), gap.valueText, resources, offset);
    DrawChosen(Chosen({&laptimeBest, &laptimeBetter, &laptimeWorst}, laptime), laptime.valueText,
               resources, offset);
    if (selfBest.available) {
        DrawTextElement(selfBest.text, selfBest.valueText, resources, offset);
    }
    if (leaderBest.available) {
        DrawTextElement(leaderBest.text, leaderBest.valueText, resources, offset);
    }
}

} // namespace orvane
