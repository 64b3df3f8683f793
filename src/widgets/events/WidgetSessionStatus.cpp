#include "widgets/events/WidgetSessionStatus.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/FormatTime.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {

constexpr const char* kSection = "Session Status";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;

// A lap limit above this is none; the caption shows the limit only below kShownLapLimit.
constexpr int32_t kNoLapLimitAbove = 1000000000;
constexpr int32_t kShownLapLimit = 10000;
// A session end (as a 32-bit float) inside 0..kTimeLimitBelow is a time limit.
constexpr float kTimeLimitBelow = 999999.0f;
constexpr double kNoEndBeyond = 3000000.0;
// The caption alternates between "Last Lap" and the clock at this period.
constexpr double kTogglePeriodSeconds = 2.0;

constexpr uint8_t kPhaseBeforeStart = 0;
constexpr uint8_t kPhaseFormationLap = 3;
constexpr uint8_t kPhaseFullCourseYellow = 6;
constexpr uint8_t kPhaseSessionOver = 8;
constexpr int8_t kYellowLastLap = 5;
constexpr int8_t kSectorYellow = 1;
constexpr int8_t kFinished = 1;

constexpr const char* kLastLap = "Last Lap";
constexpr const char* kFinishedText = "FINISHED";
constexpr const char* kNoClock = "-- : -- : --";
constexpr const char* kClockOver = "00 : 00 : 00";

const char* const kFlagSections[WidgetSessionStatus::kSectors][3] = {
    {"Session Status.S1.NoFlag", "Session Status.S1.YellowFlag", "Session Status.S1.FinishFlag"},
    {"Session Status.S2.NoFlag", "Session Status.S2.YellowFlag", "Session Status.S2.FinishFlag"},
    {"Session Status.S3.NoFlag", "Session Status.S3.YellowFlag", "Session Status.S3.FinishFlag"},
};

// A host double as a 32-bit float: a finite value beyond the float range becomes an
// infinity of its sign instead of an undefined conversion.
float ToFloat(double value) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (value > kLargest) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -kLargest) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

std::string ClockText(double seconds) {
    return FormatTime(seconds, true, true, false, true);
}

// A base picture: its position is read whatever "available" and "image.id" say, since
// its variants fall back on it.
void ReadBase(const ElementReader& reader, const char* section,
              const ElementReader::PictureTable& images, WidgetSessionStatus::Picture& picture) {
    picture = WidgetSessionStatus::Picture();
    picture.available = reader.Available(section);
    reader.Image(section, "image", images, picture.image);
    picture.image.left = reader.ScaledX(reader.Int(section, "image.left", 0));
    picture.image.top = reader.ScaledY(reader.Int(section, "image.top", 0));
}

void ReadVariant(const ElementReader& reader, const char* section,
                 const ElementReader::PictureTable& images,
                 const WidgetSessionStatus::Picture& base, WidgetSessionStatus::Picture& picture) {
    picture = WidgetSessionStatus::Picture();
    picture.available = reader.Available(section);
    if (picture.available) {
        reader.ImageVariant(section, "image", images, base.image, picture.image);
    }
}

// The picture of a state: 0 the base, 1 the first variant, 2 the second (the flags and the
// lights are numbered alike).
const WidgetSessionStatus::Picture& Chosen(int32_t state, const WidgetSessionStatus::Picture& none,
                                           const WidgetSessionStatus::Picture& first,
                                           const WidgetSessionStatus::Picture& second) {
    return state == 1 ? first : state == 2 ? second : none;
}

void DrawPicture(const WidgetSessionStatus::Picture& picture, DrawingResources& resources,
                 DrawOffset offset) {
    if (picture.available) {
        DrawImageElement(picture.image, resources.images, resources, offset);
    }
}

} // namespace

WidgetSessionStatus::WidgetSessionStatus(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "SessionStatus", kSection);
}

void WidgetSessionStatus::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    const auto& images = resources.images;
    mainImage = ImageElement();
    reader.MainImage(kSection, images, mainImage);

    infoAvailable = reader.Available("Session Status.Info");
    lapCountStartAt = reader.Int("Session Status.Info", "lap.count.start.at", 0);
    info = TextElement();
    if (infoAvailable) {
        reader.Text("Session Status.Info", info);
    }

    safetyAvailable = reader.Available("Session Status.Safety");
    safety = ImageElement();
    if (safetyAvailable) {
        reader.Image("Session Status.Safety", "image", images, safety);
    }

    for (int sector = 0; sector < kSectors; ++sector) {
        ReadBase(reader, kFlagSections[sector][0], images, noFlag[sector]);
        ReadVariant(reader, kFlagSections[sector][1], images, noFlag[sector], yellowFlag[sector]);
        ReadVariant(reader, kFlagSections[sector][2], images, noFlag[sector], finishFlag[sector]);
    }
    ReadBase(reader, "Session Status.NoLight", images, noLight);
    ReadVariant(reader, "Session Status.RedLight", images, noLight, redLight);
    ReadVariant(reader, "Session Status.GreenLight", images, noLight, greenLight);
    common.initialized = true;
}

bool WidgetSessionStatus::IsLapBased(const ScoringInfoV01& scoring, const DriverInfo& driver) {
    const int32_t maxLaps = scoring.mMaxLaps > kNoLapLimitAbove ? 0 : scoring.mMaxLaps;
    const float end = ToFloat(scoring.mEndET);
    const bool timeLimited = end > 0.0f && end < kTimeLimitBelow;
    if (maxLaps >= 1 && maxLaps < kShownLapLimit) {
        const double estimate = driver.estimatedLapTime;
        // No estimate (none, or not a number): the lap limit counts.
        if (!timeLimited || !(estimate > 0.0)) {
            return true;
        }
        // Compared in double: a tiny estimate gives far more laps than an int holds.
        return std::trunc(static_cast<double>(end) / estimate) >= static_cast<double>(maxLaps);
    }
    return !timeLimited;
}

void WidgetSessionStatus::Update(bool isRace, const ScoringInfoV01& scoring,
                                 const DriverInfo& focusedDriver, const ByPlaceTable& byPlace) {
    if (!common.available) {
        return;
    }
    safetyShown = scoring.mGamePhase == kPhaseFullCourseYellow;
    const DriverInfo& car = isRace ? byPlace[0] : focusedDriver;
    lapBased = IsLapBased(scoring, car);
    UpdateCaption(isRace, scoring, car);

    const bool finished =
        (isRace && car.finishStatus == kFinished) || scoring.mGamePhase == kPhaseSessionOver;
    for (int sector = 0; sector < kSectors; ++sector) {
        sectorFlagState[sector] = finished                                       ? kFinishFlag
                                  : scoring.mSectorFlag[sector] == kSectorYellow ? kYellowFlag
                                                                                 : kNoFlag;
    }

    if (scoring.mGamePhase == kPhaseBeforeStart) {
        lightState = kRedLight;
    } else if (scoring.mStartLight > 0 && scoring.mStartLight <= scoring.mNumRedLights) {
        lightState = kRedLight;
    } else if (scoring.mStartLight > scoring.mNumRedLights) {
        lightState = kGreenLight;
    } else if (car.finishStatus == kFinished) {
        lightState = kRedLight;
    } else {
        lightState = kNoLight;
    }
}

void WidgetSessionStatus::UpdateCaption(bool isRace, const ScoringInfoV01& scoring,
                                        const DriverInfo& car) {
    if (scoring.mYellowFlagState == kYellowLastLap) {
        CopyText(infoText, kLastLap);
    } else if (lapBased) {
        ShowLapCount(isRace, scoring, car);
    } else if (scoring.mGamePhase == kPhaseSessionOver) {
        CopyText(infoText, car.finishStatus == kFinished ? kFinishedText : kLastLap);
    } else if (isRace && scoring.mGamePhase == kPhaseFormationLap) {
        // The race clock has not started yet.
        CopyText(infoText, kNoClock);
    } else if (scoring.mSession == 0 && (scoring.mEndET < 0.0 || scoring.mEndET > kNoEndBeyond)) {
        // A session without an end shows the time gone by (the clock always has an end
        // today, so this is not met).
        CopyText(infoText, ClockText(scoring.mCurrentET).c_str());
    } else {
        ShowClock(scoring, car);
    }
}

void WidgetSessionStatus::ShowLapCount(bool isRace, const ScoringInfoV01& scoring,
                                       const DriverInfo& car) {
    // In 64 bits: the limit minus one and the count plus its start cannot overflow.
    const int64_t laps = car.totalLaps;
    const int64_t maxLaps = scoring.mMaxLaps;
    const bool formationLap = isRace && scoring.mGamePhase == kPhaseFormationLap;
    const int64_t shown = formationLap || laps < 0 ? 0 : laps;
    const long long number = static_cast<long long>(shown + lapCountStartAt);
    // A limit of 0 or below is no limit: the count runs on.
    const bool limited = maxLaps > 0;
    char text[32];
    if (limited && laps == maxLaps - 1) {
        CopyText(infoText, kLastLap);
    } else if (!limited || laps < maxLaps) {
        if (limited && maxLaps < kShownLapLimit) {
            std::snprintf(text, sizeof text, "%lld / %lld", number,
                          static_cast<long long>(maxLaps));
        } else {
            std::snprintf(text, sizeof text, "%lld / --", number);
        }
        CopyText(infoText, text);
    } else {
        CopyText(infoText, kFinishedText);
    }
}

void WidgetSessionStatus::ShowClock(const ScoringInfoV01& scoring, const DriverInfo& car) {
    // Without an estimate there is always a lap left; a time that is not a number leaves
    // one too, so the caption keeps the clock. Compared in double, as in IsLapBased.
    const double estimate = car.estimatedLapTime;
    bool lastLapUnderWay = false;
    if (estimate > 0.0) {
        const double lapsLeft =
            static_cast<double>(ToFloat(scoring.mEndET - car.lapStartET)) / estimate;
        lastLapUnderWay = std::trunc(lapsLeft) <= 0.0;
    }
    if (!lastLapUnderWay) {
        toggleTime = 0.0f;
        showLastLap = false;
    } else if (toggleTime == 0.0f) {
        toggleTime = ToFloat(scoring.mCurrentET);
        showLastLap = true;
    } else if (scoring.mCurrentET - static_cast<double>(toggleTime) > kTogglePeriodSeconds) {
        showLastLap = !showLastLap;
        toggleTime = ToFloat(scoring.mCurrentET);
    }

    if (showLastLap) {
        CopyText(infoText, kLastLap);
    } else if (scoring.mCurrentET > scoring.mEndET) {
        CopyText(infoText, kClockOver);
    } else {
        CopyText(infoText, ClockText(scoring.mEndET - scoring.mCurrentET).c_str());
    }
}

void WidgetSessionStatus::Render(int32_t profile, const ScreenInfoV01&,
                                 DrawingResources& resources) {
    if (!common.Visible(profile)) {
        return;
    }
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(mainImage, resources.images, resources, offset);
    for (int sector = 0; sector < kSectors; ++sector) {
        DrawPicture(
            Chosen(sectorFlagState[sector], noFlag[sector], yellowFlag[sector], finishFlag[sector]),
            resources, offset);
    }
    DrawPicture(Chosen(lightState, noLight, redLight, greenLight), resources, offset);
    if (infoAvailable) {
        DrawTextElement(info, infoText, resources, offset);
    }
    if (safetyShown && safetyAvailable) {
        DrawImageElement(safety, resources.images, resources, offset);
    }
}

} // namespace orvane
