#include "widgets/standings/DriverDetail.h"

#include <cstdio>

#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "Driver Panel";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
} // namespace

DriverDetail::DriverDetail(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "DriverPanel", kSection);
}

DriverDetail::~DriverDetail() = default;

void DriverDetail::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    useCategoryFontColorForNumber =
        reader.Flag(kSection, "use.category.font.color.for.car.number.field");
    reader.MainImage(kSection, resources.images, image);

    number.available = reader.Available("Driver Panel.Number");
    if (number.available) {
        reader.Text("Driver Panel.Number", number.text);
    }
    name.available = reader.Available("Driver Panel.Name");
    if (name.available) {
        reader.Text("Driver Panel.Name", name.text);
        reader.Image("Driver Panel.Name", "avatar", resources.avatars, avatar);
        configuredAvatarId = avatar.imageId;
    }
    place.available = reader.Available("Driver Panel.Place");
    if (place.available) {
        reader.Text("Driver Panel.Place", place.text);
        reader.ElementVariant("Driver Panel.FirstAllCat", resources.images, place, firstAllCat);
        reader.ElementVariant("Driver Panel.FirstInCat", resources.images, place, firstInCat);
    } else {
        firstAllCat.available = false;
        firstInCat.available = false;
    }
    team.available = reader.Available("Driver Panel.Team");
    if (team.available) {
        reader.Text("Driver Panel.Team", team.text);
    }
    reader.Element("Driver Panel.Category", resources.images, category);
    if (category.available) {
        configuredCategoryImageColorId = category.image.imageId != -1 ? category.image.colorId : -1;
        configuredCategoryTextColorId = category.text.fontColorId;
    }
    className.available = reader.Available("Driver Panel.ClassName");
    if (className.available) {
        reader.Text("Driver Panel.ClassName", className.text);
        reader.Image("Driver Panel.ClassName", "logo", resources.logos, logo);
        configuredLogoId = logo.imageId;
    }
    common.initialized = true;
}

void DriverDetail::Update(const VehicleScoringInfoV01& vehicle, const DriverInfo& driver,
                          const TimingInfo& categoryTiming) {
    if (!common.available) {
        return;
    }
    placeNumber = vehicle.mPlace;
    firstInCategory = categoryTiming.leaderSlotId == vehicle.mID;
    std::snprintf(placeText, sizeof placeText, "%d", static_cast<int>(placeNumber));
    if (name.available) {
        avatar.imageId = DriverOrConfigured(driver.avatarId, configuredAvatarId,
                                            DrawingResources::kPictureCount);
        CopyText(nameText, driver.displayName);
    }
    if (number.available) {
        CopyText(numberText, driver.carNumber);
    }
    if (team.available) {
        CopyText(teamText, driver.team);
    }
    if (category.available) {
        const CategoryColors colors = CategoryColorsOf(
            driver, {configuredCategoryTextColorId, configuredCategoryImageColorId});
        category.text.fontColorId = colors.textColorId;
        if (useCategoryFontColorForNumber) {
            number.text.fontColorId = colors.textColorId;
        }
        category.image.colorId = colors.imageColorId;
        CopyText(categoryText, driver.categoryName);
    }
    if (className.available) {
        logo.imageId = DriverOrConfigured(driver.classLogoId, configuredLogoId,
                                          DrawingResources::kPictureCount);
        CopyText(classText, driver.className);
    }
}

void DriverDetail::Render(int32_t profile, const ScreenInfoV01&, DrawingResources& resources) {
    if (!common.Visible(profile)) {
        return;
    }
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(image, resources.images, resources, offset);
    if (place.available) {
        if (placeNumber == 1 && firstAllCat.available) {
            DrawImageElement(firstAllCat.image, resources.images, resources, offset);
            DrawTextElement(firstAllCat.text, placeText, resources, offset);
        } else if (firstInCategory && firstInCat.available) {
            DrawImageElement(firstInCat.image, resources.images, resources, offset);
            DrawTextElement(firstInCat.text, placeText, resources, offset);
        } else {
            DrawTextElement(place.text, placeText, resources, offset);
        }
    }
    if (name.available) {
        if (configuredAvatarId != -1) {
            DrawImageElement(avatar, resources.avatars, resources, offset);
        }
        DrawTextElement(name.text, nameText, resources, offset);
    }
    if (team.available) {
        DrawTextElement(team.text, teamText, resources, offset);
    }
    if (category.available) {
        DrawImageElement(category.image, resources.images, resources, offset);
        DrawTextElement(category.text, categoryText, resources, offset);
    }
    if (className.available) {
        if (configuredLogoId != -1) {
            DrawImageElement(logo, resources.logos, resources, offset);
        }
        DrawTextElement(className.text, classText, resources, offset);
    }
    if (number.available) {
        DrawTextElement(number.text, numberText, resources, offset);
    }
}

} // namespace orvane
