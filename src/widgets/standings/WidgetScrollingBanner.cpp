/*
 * Draws the standings as a strip of items that either slides left across the screen or stands
 * still and turns pages. Initialize reads the settings and elements, and Update takes the vehicle
 * count and drops the current layout. The next visible Render has LayOut walk the standings and
 * measure every shown item, then places the items side by side, draws those that reach the screen
 * and ends with Move, which advances the scroll position or the page for the following frame.
 * Measuring and drawing both go through ForEachElement, so they agree on sizes. The layout stays
 * in use until Update drops it or a differing LayoutKey replaces it.
 */
#include "widgets/standings/WidgetScrollingBanner.h"

#include <algorithm>
#include <cmath>

#include "core/model/DriverInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "d3d9/D3D9.h"

namespace orvane {

namespace {

constexpr const char* kSection = "Scrolling Banner";
constexpr int32_t kDefaultDriversPerPage = 5;
constexpr int32_t kDefaultHorizontalGap = 10;
constexpr int32_t kDefaultAutosizeGap = 4;

// An edge given as the marker in the file stays the marker; any other is scaled.
int32_t EdgeOrMarker(const ElementReader& reader, const char* section, const char* key,
                     int32_t scaled) {
    // The raw value is read again because the edge in the element has already been scaled, and a
    // scaled -9999 would no longer match the marker. A missing key falls back to the marker, so it
    // also means sizing to the text.
    return reader.Int(section, key, WidgetScrollingBanner::kAutosize) ==
                   WidgetScrollingBanner::kAutosize
               ? WidgetScrollingBanner::kAutosize
               : scaled;
}

// The right edge the text ends at when it starts at the element's left edge. Without a
// font nothing is measured: the text then takes no room (and draws nothing either).
int32_t MeasuredRight(const TextElement& text, const char* value,
                      const DrawingResources& resources) {
    ID3DXFont* font = resources.Font(text.fontId);
    // The rectangle starts with no width. DT_CALCRECT makes DrawTextA extend its right edge to fit
    // the text instead of drawing, so with a null font or value the right edge stays equal to the
    // left one.
    RECT rect = {text.left, text.top, text.left, text.bottom};
    if (font != nullptr && value != nullptr) {
        font->DrawTextA(nullptr, value, -1, &rect, DT_CALCRECT, 0);
    }
    return static_cast<int32_t>(std::clamp<LONG>(rect.right, INT32_MIN, INT32_MAX));
}

// The width of a measured rectangle, its last pixel included.
int32_t MeasuredWidth(const TextElement& text) {
    // The right edge counts as a drawn pixel: edges 100 and 219 give a width of 120. Subtracting
    // as doubles keeps two extreme edges from overflowing an int.
    return TruncatePixels(static_cast<double>(text.right) - text.left + 1.0);
}

} // namespace

// The array is allocated once and reused by every layout. Its size must match the bound of the
// loop in LayOut, which fills it from the front.
WidgetScrollingBanner::WidgetScrollingBanner(const char* baseFolder, const char* uiFile)
    : items(std::make_unique<Item[]>(kPlaceCount)) {
    // The banner has no horizontal offset in any profile.
    common.Construct(baseFolder, uiFile, "ScrollingBanner", kSection, false);
}

WidgetScrollingBanner::~WidgetScrollingBanner() = default;

void WidgetScrollingBanner::Initialize(const ScreenInfoV01& screen,
                                       const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    // A negative time tells Move that no frame has been timed yet, so the first one sets the clock
    // without moving the strip. The old layout goes too, since its sizes belong to the elements
    // about to be read again.
    lastTime = -1.0;
    page = 0;
    laidOut = false;
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    displayMode = reader.Int(kSection, "display.mode", 0);
    // No duration would turn the page on every frame: a strobe, not pages.
    paginationDuration = reader.Int(kSection, "pagination.duration", kDefaultPaginationDuration);
    if (paginationDuration <= 0) {
        paginationDuration = kDefaultPaginationDuration;
    }
    // A count of zero or less is kept as read; PageShows then shows no row and Move holds the page
    // at 0.
    driversPerPage = reader.Int(kSection, "pagination.nb.driver", kDefaultDriversPerPage);
    useCategoryFontColorForNumber =
        reader.Flag(kSection, "use.category.font.color.for.car.number.field");
    displayedInReplay = reader.Flag(kSection, "displayedInReplay");
    reader.SetOriginY(kSection, 0);
    reader.MainImage(kSection, resources.images, mainImage);
    // A strip moving right would never leave the screen, so never start again.
    scrollingSpeed = reader.Int(kSection, "scrolling.speed", kDefaultScrollingSpeed);
    if (scrollingSpeed < 0) {
        scrollingSpeed = kDefaultScrollingSpeed;
    }
    horizontalGap = reader.Int(kSection, "horizontal.gap", kDefaultHorizontalGap);

    reader.PlaceElements("Scrolling Banner", resources.images, place, firstAllCat, firstInCat);
    // The strip begins just past the right edge of the screen and slides in from there.
    scrollX = screen.mWidth;

    const char* const nameSection = "Scrolling Banner.DriverName";
    driverName.available = reader.Available(nameSection);
    if (driverName.available) {
        TextElement& text = driverName.text;
        reader.Text(nameSection, text, ElementReader::kUnplaced);
        text.right = EdgeOrMarker(reader, nameSection, "text.right", text.right);
        reader.Image(nameSection, "image", resources.images, driverName.image);
        // The width was read as a number of pixels. Setting the marker records that it must follow
        // the text, and ForEachElement puts the measured width into its copy.
        if (driverName.image.imageId != -1 && text.right == kAutosize) {
            driverName.image.width = kAutosize;
        }
        useThreeLetter = reader.Flag(nameSection, "useThreeLetter");
    }

    reader.CategoryElement("Scrolling Banner", resources.images, category, defaultFontColorId,
                           defaultImageColorId);

    const char* const dataSection = "Scrolling Banner.Data";
    data.available = reader.Available(dataSection);
    if (data.available) {
        autosizePixelGap = reader.Int(dataSection, "autosize.pixel.gap", kDefaultAutosizeGap);
        TextElement& text = data.text;
        reader.Text(dataSection, text, ElementReader::kUnplaced);
        // Unlike the name, the data text can have either edge marked. A marked left edge is
        // replaced by the end of a sized name when the item is laid out and drawn.
        text.left = EdgeOrMarker(reader, dataSection, "text.left", text.left);
        text.right = EdgeOrMarker(reader, dataSection, "text.right", text.right);
        reader.Image(dataSection, "image", resources.images, data.image);
        if (data.image.imageId != -1 && text.right == kAutosize) {
            data.image.width = kAutosize;
        }
    }

    reader.TextOnly("Scrolling Banner.Team", team);
    reader.TextOnly("Scrolling Banner.Number", number);
}

// Dropping the layout here makes the next Render walk the standings again even when every field of
// its key is unchanged.
void WidgetScrollingBanner::Update(const ScoringInfoV01& info, const ByPlaceTable&) {
    laidOut = false;
    if (common.available) {
        vehicleCount = info.mNumVehicles;
    }
}

bool WidgetScrollingBanner::PageShows(int32_t rowNumber) const {
    // No items per page shows no page; 64 bits hold every product of two 32-bit values.
    if (driversPerPage <= 0) {
        return false;
    }
    // Pages count from 0 and rows from 1: with 5 items per page, page 0 shows rows 1 to 5 and page
    // 2 shows rows 11 to 15.
    const int64_t first = static_cast<int64_t>(page) * driversPerPage + 1;
    const int64_t last = (static_cast<int64_t>(page) + 1) * driversPerPage;
    return rowNumber >= first && rowNumber <= last;
}

// The tables are compared by address, and the categories by their count as well, so a change
// inside a table goes unnoticed here. Update covers that by clearing laidOut. A new field that
// affects sizes or rows must be added to this comparison too.
bool WidgetScrollingBanner::LayoutKey::operator==(const LayoutKey& other) const {
    return byPlace == other.byPlace && categories == other.categories &&
           categoryCount == other.categoryCount && nameFont == other.nameFont &&
           dataFont == other.dataFont && activeCategoryIndex == other.activeCategoryIndex &&
           vehicleCount == other.vehicleCount && page == other.page &&
           gapToLeader == other.gapToLeader && isRace == other.isRace;
}

// LayOut passes callbacks that collect edges, and DrawItem passes callbacks that draw. The item's
// row, data text and measured right edges must be filled in before the call. Each image comes
// before its text so that the text lands on top.
template <typename Image, typename Text>
void WidgetScrollingBanner::ForEachElement(const Item& item, Image&& image, Text&& text) const {
    const StandingsRow& row = item.row;
    const DriverInfo& driver = *row.driver;
    if (place.available) {
        // The place element also gates the two variants: when it is not available, neither
        // firstAllCat nor firstInCat is drawn, whatever their own flags say.
        const PlaceKind kind =
            CategoryWalk::ChoosePlace(row, firstAllCat.available, firstInCat.available);
        const WidgetElement& chosen = kind == PlaceKind::FirstAllCat
                                          ? firstAllCat
                                          : (kind == PlaceKind::FirstInCat ? firstInCat : place);
        image(chosen.image, chosen.image.colorId);
        text(chosen.text, chosen.text.fontColorId, row.numberText);
    }

    // Sizing works on copies: the markers stay in the elements for the next item.
    bool nameSized = false;
    int32_t xForData = 0;
    if (driverName.available) {
        TextElement sized = driverName.text;
        ImageElement behind = driverName.image;
        if (sized.right == kAutosize) {
            sized.right = item.nameRight;
            // The data text starts a gap after the measured name: a name ending at 220 with a gap
            // of 4 puts it at 224. LayOut repeats this sum when it measures the data text, so the
            // two must stay alike.
            xForData = TruncatePixels(static_cast<double>(sized.right) + autosizePixelGap);
            behind.width = MeasuredWidth(sized);
            nameSized = true;
        }
        image(behind, behind.colorId);
        text(sized, sized.fontColorId,
             useThreeLetter ? driver.threeLetterCode : driver.displayName);
    }

    // The number has its own colour unless the flag asks for the category's. That colour is looked
    // up only when the category element is available, so without it the flag has no effect.
    int32_t numberColorId = number.text.fontColorId;
    if (category.available) {
        const CategoryColors colors =
            CategoryColorsOf(driver, {defaultFontColorId, defaultImageColorId});
        if (useCategoryFontColorForNumber) {
            numberColorId = colors.textColorId;
        }
        image(category.image, colors.imageColorId);
        text(category.text, colors.textColorId, driver.categoryName);
    }
    if (team.available) {
        text(team.text, team.text.fontColorId, driver.team);
    }
    if (number.available) {
        text(number.text, numberColorId, driver.carNumber);
    }

    if (data.available) {
        TextElement sized = data.text;
        ImageElement behind = data.image;
        // After a sized name the data moves along with the name's end, overriding the left edge
        // from the file. After a name of fixed size it keeps its own left edge.
        if (nameSized) {
            sized.left = xForData;
            behind.left = xForData;
        }
        // A fixed right edge leaves the background at the width read from the file, even if the
        // left edge has just moved.
        if (sized.right == kAutosize) {
            sized.right = item.dataRight;
            behind.width = MeasuredWidth(sized);
        }
        image(behind, behind.colorId);
        text(sized, sized.fontColorId, item.dataText);
    }
}

void WidgetScrollingBanner::LayOut(const LayoutKey& key, const ByPlaceTable& byPlace,
                                   DrawingResources& resources) {
    // The key is stored before the walk, so Render can reuse this result as long as it builds an
    // equal key and Update has not run.
    layoutKey = key;
    laidOut = true;
    itemCount = 0;
    const bool paged = displayMode == kPageMode;
    walk.Begin(byPlace, vehicleCount, key.activeCategoryIndex, gapToLeader, key.isRace);
    StandingsRow row;
    while (itemCount < kPlaceCount && walk.Next(row)) {
        Item& item = items[static_cast<std::size_t>(itemCount++)];
        item.row = row;
        // Rows of other pages still take a slot in items but are neither measured nor given a data
        // text. Their width and edges may be left over from an earlier layout, so Render must test
        // shown before it reads them.
        item.shown = !paged || PageShows(row.number);
        item.dataText[0] = '\0';
        if (!item.shown) {
            continue;
        }
        // Only drawn rows get a data text: the first one is the reference of the others.
        walk.DataText(row, item.dataText, sizeof item.dataText);
        const DriverInfo& driver = *row.driver;
        const bool nameSized = driverName.available && driverName.text.right == kAutosize;
        if (nameSized) {
            item.nameRight = MeasuredRight(
                driverName.text, useThreeLetter ? driver.threeLetterCode : driver.displayName,
                resources);
        }
        if (data.available && data.text.right == kAutosize) {
            // The data text is measured from the left edge it will be drawn at, which depends on
            // the name, so the name has to be measured first.
            TextElement sized = data.text;
            if (nameSized) {
                sized.left = TruncatePixels(static_cast<double>(item.nameRight) + autosizePixelGap);
            }
            item.dataRight = MeasuredRight(sized, item.dataText, resources);
        }

        // The item's right end relative to x, over what it draws.
        double extent = 0.0;
        // Starting from infinities lets the first element set both edges. An item with no elements
        // keeps them, and Render's test then finds it beside the screen and skips it.
        item.left = INFINITY;
        item.right = -INFINITY;
        item.unbounded = false;
        ForEachElement(
            item,
            [&](const ImageElement& image, int32_t) {
                if (image.imageId != -1) {
                    const double end = static_cast<double>(image.left) + image.width;
                    extent = std::max(extent, end);
                    // Both ends go into the minimum and the maximum because an image of negative
                    // width ends to the left of where it starts.
                    item.left = std::min({item.left, static_cast<double>(image.left), end});
                    item.right = std::max({item.right, static_cast<double>(image.left), end});
                }
            },
            [&](const TextElement& text, int32_t, const char*) {
                // The right edge of a text is its last pixel, so one is added: a text ending at
                // 220 gives an extent of 221, and with a horizontal gap of 10 the item is 231
                // wide.
                extent = std::max(extent, static_cast<double>(text.right) + 1.0);
                item.left = std::min(
                    {item.left, static_cast<double>(text.left), static_cast<double>(text.right)});
                item.right = std::max({item.right, static_cast<double>(text.left) + 1.0,
                                       static_cast<double>(text.right) + 1.0});
                // With DT_NOCLIP the text may run past its rectangle, so the edges gathered here
                // do not bound it and Render draws the item wherever it stands.
                item.unbounded = item.unbounded || (text.alignment & DT_NOCLIP) != 0;
            });
        item.width = horizontalGap + extent;
    }
}

void WidgetScrollingBanner::DrawItem(const Item& item, double x, const WidgetProfile& shown,
                                     DrawingResources& resources) const {
    const DrawOffset offset = {x + shown.offsetX, shown.offsetY};
    ForEachElement(
        item,
        [&](const ImageElement& image, int32_t colorId) {
            DrawImageElement(image, colorId, resources.images, resources, offset);
        },
        [&](const TextElement& text, int32_t colorId, const char* value) {
            DrawTextElement(text, colorId, value, resources, offset);
        });
}

void WidgetScrollingBanner::Move(const ScreenInfoV01& screen, double x, double w,
                                 double pluginClock) {
    const double t = pluginClock;
    // A clock gone back (a new session) starts the timing afresh: no move this frame.
    if (lastTime <= 0.0 || t < lastTime) {
        lastTime = t;
    }
    if (displayMode == kPageMode) {
        const float duration = static_cast<float>(paginationDuration) / 1000.0f;
        if (t - lastTime >= static_cast<double>(duration)) {
            // Adding one duration instead of taking the current time keeps the rhythm: with 5
            // seconds per page counted from 10.0, a frame at 15.02 turns the page and the next
            // turn is still due at 20.0.
            lastTime += static_cast<double>(duration);
            // The pages follow every car, at most the rows a walk can show; page stays
            // within them whatever the counts, and without items per page there is none.
            const int32_t rows = std::clamp(vehicleCount, 0, kPlaceCount);
            const int64_t next = static_cast<int64_t>(page) + 1;
            // With 12 cars and 5 per page the pages run 0, 1, 2 and back to 0, because page 3
            // would start after row 15.
            page = driversPerPage <= 0 || next * driversPerPage >= rows || next > kPlaceCount
                       ? 0
                       : static_cast<int32_t>(next);
        }
        return;
    }
    // x is the left edge of the last item and w its width, so their sum is the strip's right end.
    // While that end is at or right of 0 the strip moves by elapsed time, not by frames: at speed
    // 100, a frame of 0.02 seconds moves it 2 pixels.
    if (x + w >= 0.0) {
        scrollX -= scrollingSpeed * (t - lastTime);
    } else {
        // This branch also brings the strip back after a restart has put it at kRestartX.
        scrollX = screen.mWidth;
    }
    lastTime = t;
}

void WidgetScrollingBanner::Render(int32_t profile, const ScreenInfoV01& screen, bool isRace,
                                   DrawingResources& resources, const ByPlaceTable& byPlace,
                                   const CategoryTimingTable& categories,
                                   int32_t activeCategoryIndex, double pluginClock) {
    // Time the banner is not drawn counts as elapsed: nothing moves here either.
    if (!common.Visible(profile, displayedInReplay)) {
        return;
    }
    const WidgetProfile& shown = common.Profile(profile);
    DrawImageElement(mainImage, resources.images, resources, OffsetOf(shown));

    const bool paged = displayMode == kPageMode;
    double x = scrollX;
    if (paged) {
        // x has already been taken, so the first paged frame after Initialize or a restart still
        // uses the old position; the pages stand at 0 from the next frame on.
        scrollX = 0.0;
    }
    LayoutKey key;
    key.byPlace = &byPlace;
    key.categories = &categories;
    key.categoryCount = categories.size();
    key.nameFont = resources.Font(driverName.text.fontId);
    key.dataFont = resources.Font(data.text.fontId);
    key.activeCategoryIndex = activeCategoryIndex;
    key.vehicleCount = vehicleCount;
    // A scrolling strip shows every row, so its key holds -1 and a leftover page number cannot
    // cause a new layout.
    key.page = paged ? page : -1;
    key.gapToLeader = gapToLeader;
    key.isRace = isRace;
    if (!laidOut || !(key == layoutKey)) {
        LayOut(key, byPlace, resources);
    }

    // Items wholly beside the screen are placed but not drawn: the draws would be clipped
    // away. Left of the screen a pixel of margin covers the truncation to whole pixels.
    const double screenRight = static_cast<double>(screen.mWidth);
    double w = 0.0;
    for (int32_t i = 0; i < itemCount; ++i) {
        const Item& item = items[static_cast<std::size_t>(i)];
        // The previous width is added at the start of each turn, not at the end, so that after the
        // loop x and w still describe the last item, as Move expects. Items of other pages add
        // nothing, which lets every page start at the same x.
        x += w;
        w = 0.0;
        if (!item.shown) {
            continue;
        }
        w = item.width;
        const double drawX = x + shown.offsetX;
        // On a screen 1920 wide, an item whose leftmost edge falls at 1920 is skipped, and one at
        // 1919.5 is drawn.
        if (item.unbounded || !(drawX + item.right <= -1.0 || drawX + item.left >= screenRight)) {
            DrawItem(item, x, shown, resources);
        }
    }
    // Moving comes last because it needs the strip's end found by the loop; the new position or
    // page appears in the next frame.
    Move(screen, x, w, pluginClock);
}

} // namespace orvane
