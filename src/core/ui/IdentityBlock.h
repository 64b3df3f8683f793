#pragma once
// Who a car is, as the Driver Panel and the event banners show it: the place with its
// variants for the overall and the category leader, the number, the name with an avatar,
// the team, the category with its colours and the class with its logo. Read from the
// "<section>.<Element>" sections of a widget file, filled from one driver record and
// drawn in one order; the widget draws its own background first and its own texts after.

#include <cstdint>

#include "core/ui/ImageElement.h"
#include "core/ui/WidgetDraw.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class DrawingResources;
class DriverInfo;
class ElementReader;

class IdentityBlock {
public:
    // The elements of section ("Driver Panel", "FastestLap", "Winner") and its main
    // section's number-colour option. The texts stay; the avatar, the logo and the
    // colours become the configured ones until the next Fill.
    void Read(const ElementReader& reader, const char* section, const DrawingResources& resources);
    // The texts, ids and colours of this driver at this place.
    void Fill(const DriverInfo& driver, uint8_t place, bool leadsCategory);
    // In the order place, name, team, category, class, number.
    void Draw(DrawingResources& resources, DrawOffset offset) const;

    bool useCategoryFontColorForNumber = false;
    uint8_t placeNumber = 0;
    WidgetElement place;
    char placeText[4] = {};
    WidgetElement firstAllCat;
    WidgetElement firstInCat;
    bool firstInCategory = false;
    WidgetElement number;
    char numberText[6] = {};
    WidgetElement name;
    char nameText[33] = {};
    WidgetElement team;
    char teamText[33] = {};
    ImageElement avatar;
    int32_t configuredAvatarId = -1;
    WidgetElement category;
    char categoryText[33] = {};
    int32_t configuredCategoryImageColorId = -1;
    int32_t configuredCategoryTextColorId = -1;
    WidgetElement className;
    char classText[33] = {};
    ImageElement logo;
    int32_t configuredLogoId = -1;
};

} // namespace orvane
