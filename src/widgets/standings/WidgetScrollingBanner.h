#pragma once
// The Scrolling Banner: the standings of the selected category as a strip of items, one
// per car in race order, either moving left across the screen and starting again at its
// right edge, or shown a page of items at a time. Items can size themselves to the
// driver's name and to the data text.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "HostRecords.h"
#include "core/model/DriverTables.h"
#include "core/ui/CategoryWalk.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"
#include "core/ui/WidgetDraw.h"
#include "core/ui/WidgetElement.h"

struct ID3DXFont;

namespace orvane {

class DrawingResources;

class WidgetScrollingBanner {
public:
    // A text edge or image width given as this in the file is sized to the text instead.
    static constexpr int32_t kAutosize = -9999;
    // Far off the screen to the left: the next scrolling frame starts at the right edge.
    static constexpr double kRestartX = -999999.0;
    static constexpr int32_t kPageMode = 1;
    static constexpr int32_t kDefaultPaginationDuration = 5000;
    static constexpr int32_t kDefaultScrollingSpeed = 100;

    WidgetScrollingBanner(const char* baseFolder, const char* uiFile);
    virtual ~WidgetScrollingBanner();
    WidgetScrollingBanner(const WidgetScrollingBanner&) = delete;
    WidgetScrollingBanner& operator=(const WidgetScrollingBanner&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    // After the scoring passes: the strip's items are laid out again at the next frame.
    void Update(const ScoringInfoV01& info, const ByPlaceTable& byPlace);
    void Render(int32_t profile, const ScreenInfoV01& screen, bool isRace,
                DrawingResources& resources, const ByPlaceTable& byPlace,
                const CategoryTimingTable& categories, int32_t activeCategoryIndex,
                double pluginClock);

    // The operator changed the category: the hotkey only sends the strip off screen, the
    // console also starts the pages and their clock again.
    void RestartStrip() { scrollX = kRestartX; }
    void RestartStripAndPages(double pluginClock) {
        scrollX = kRestartX;
        page = 0;
        lastTime = pluginClock;
    }

    WidgetCommon common;
    // Room for an item's data text.
    static constexpr std::size_t kDataTextRoom = 1000;
    int32_t displayMode = 0;
    int32_t paginationDuration = 0;
    int32_t driversPerPage = 0;
    int32_t page = 0;
    bool gapToLeader = true;
    bool useCategoryFontColorForNumber = false;
    bool displayedInReplay = false;
    ImageElement mainImage;
    int32_t vehicleCount = 0;
    double scrollX = 0.0;
    int32_t scrollingSpeed = 0;
    double lastTime = -1.0;
    int32_t horizontalGap = 0;
    WidgetElement place;
    WidgetElement firstAllCat;
    WidgetElement firstInCat;
    WidgetElement driverName;
    bool useThreeLetter = false;
    WidgetElement category;
    int32_t defaultImageColorId = -1;
    int32_t defaultFontColorId = -1;
    WidgetElement data;
    int32_t autosizePixelGap = 0;
    WidgetElement number;
    WidgetElement team;

private:
    // One item of the strip as laid out at the first frame after a scoring update: its
    // row, texts and measures stay until the rows, the category or the page change, so
    // a frame only places the items and draws those that reach the screen.
    struct Item {
        StandingsRow row;
        // Drawn on the current page (always when the strip scrolls).
        bool shown = false;
        // The right edges of the sized name and data texts, as measured.
        int32_t nameRight = 0;
        int32_t dataRight = 0;
        // Its width, the gap after it included.
        double width = 0.0;
        // What it draws, from x: the leftmost and rightmost pixel edges; unbounded when
        // a text is drawn without clipping.
        double left = 0.0;
        double right = 0.0;
        bool unbounded = false;
        char dataText[kDataTextRoom] = {};
    };
    // What a layout was made for: another of these lays the strip out again.
    struct LayoutKey {
        const ByPlaceTable* byPlace = nullptr;
        const CategoryTimingTable* categories = nullptr;
        std::size_t categoryCount = 0;
        // The fonts the sizes were measured with (made again after a device reset).
        const ID3DXFont* nameFont = nullptr;
        const ID3DXFont* dataFont = nullptr;
        int32_t activeCategoryIndex = 0;
        int32_t vehicleCount = 0;
        int32_t page = -1;
        bool gapToLeader = true;
        bool isRace = false;

        bool operator==(const LayoutKey& other) const;
    };

    bool PageShows(int32_t rowNumber) const;
    void LayOut(const LayoutKey& key, const ByPlaceTable& byPlace, DrawingResources& resources);
    // Every element of the item in drawing order, as image(element, colorId) and
    // text(element, colorId, value), sized as the layout measured them.
    template <typename Image, typename Text>
    void ForEachElement(const Item& item, Image&& image, Text&& text) const;
    void DrawItem(const Item& item, double x, const WidgetProfile& shown,
                  DrawingResources& resources) const;
    void Move(const ScreenInfoV01& screen, double x, double w, double pluginClock);

    CategoryWalk walk;
    std::unique_ptr<Item[]> items;
    int32_t itemCount = 0;
    bool laidOut = false;
    LayoutKey layoutKey;
};

} // namespace orvane
