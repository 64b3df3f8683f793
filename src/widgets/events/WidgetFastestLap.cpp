/*
 * Shows queued fastest-lap records one after another, timed by the session clock. OnFastestLap
 * adds to the queue, Update starts or ends the front record, and Render draws only while
 * displaying is set. The front record stays queued while it is shown. Its texts are prepared once,
 * in Start, so Render formats nothing.
 */
#include "widgets/events/WidgetFastestLap.h"

#include "core/model/BoundedText.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/FormatTime.h"
#include "core/ui/WidgetDraw.h"
#include "widgets/events/BannerTime.h"

namespace orvane {

namespace {
constexpr const char* kSection = "FastestLap";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
constexpr int32_t kDefaultDuration = 4;
// "C_" and a group of at most 32 characters.
constexpr std::size_t kCategoryKeySize = 34;
} // namespace

WidgetFastestLap::WidgetFastestLap(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, kSection, kSection);
    categoryKey.reserve(kCategoryKeySize);
}

void WidgetFastestLap::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    // Whole seconds in the file, compared with the session time in mCurrentET.
    displayDuration = reader.Int(kSection, "display.duration", kDefaultDuration);
    reader.MainImage(kSection, resources.images, image);
    identity.Read(reader, kSection, resources);
    reader.TextOnly("FastestLap.Laptime", laptime);
    common.initialized = true;
}

void WidgetFastestLap::OnFastestLap(const DriverInfo& record) {
    queue.Push(record);
}

void WidgetFastestLap::Update(const ScoringInfoV01& scoring,
                              const CategoryTimingTable& categories) {
    if (!common.available || queue.Empty()) {
        return;
    }
    const double now = scoring.mCurrentET;
    if (!displaying) {
        // Texts prepared before the elements are read would follow flags all off.
        if (common.initialized) {
            Start(queue.Front(), now, categories);
        }
        return;
    }
    // Started at 100 with a duration of 4, the banner still stands at 104.0 and ends at the first
    // update past that. The next record starts at a later update.
    if (BannerTimeUp(now, displayStart, displayDuration)) {
        displaying = false;
        queue.PopFront();
    }
}

void WidgetFastestLap::Start(const DriverInfo& head, double now,
                             const CategoryTimingTable& categories) {
    displayStart = now;
    // The place and lap come from the copy queued earlier, but the category lead is looked up now,
    // as the banner starts.
    const bool leads = LeadsItsCategory(categories, categoryKey, head);
    identity.Fill(head, head.place, leads);
    CopyText(laptimeText, FormatTime(head.bestLap, false, false, true, true).c_str());
    displaying = true;
}

void WidgetFastestLap::Render(int32_t profile, const ScreenInfoV01&, DrawingResources& resources) {
    if (!common.Visible(profile) || !displaying) {
        return;
    }
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(image, resources.images, resources, offset);
    identity.Draw(resources, offset);
    if (laptime.available) {
        DrawTextElement(laptime.text, laptimeText, resources, offset);
    }
}

void WidgetFastestLap::StartSession() {
    // Clearing the queue alone would not do: Update returns at once when it is empty, so the
    // banner would stay up.
    displaying = false;
    queue.Clear();
}

} // namespace orvane
