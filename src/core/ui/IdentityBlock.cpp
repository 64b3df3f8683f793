/*
 * Keeps one car's identity in three steps: Read takes layout and configured ids from the widget
 * file, Fill puts one driver's texts, pictures and colours over them, and Draw paints the result
 * without changing the block. The configured ids are stored apart from the ones drawn, so each
 * Fill starts from the file's choice and not from the previous driver's. The reader's origin must
 * be set before Read, because the positions include it.
 */
#include "core/ui/IdentityBlock.h"

#include <cstdio>

#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"

namespace orvane {

namespace {
// Room for the longest main section and an element's name.
constexpr std::size_t kSectionSize = 128;

const char* SectionOf(char (&buffer)[kSectionSize], const char* section, const char* element) {
    std::snprintf(buffer, sizeof buffer, "%s.%s", section, element);
    return buffer;
}
} // namespace

void IdentityBlock::Read(const ElementReader& reader, const char* section,
                         const DrawingResources& resources) {
    char element[kSectionSize];
    useCategoryFontColorForNumber =
        reader.Flag(section, "use.category.font.color.for.car.number.field");

    // SectionOf fills element as a side effect, and the reads that follow rely on it still holding
    // this section's name.
    number.available = reader.Available(SectionOf(element, section, "Number"));
    if (number.available) {
        reader.Text(element, number.text);
    }
    // Reset first, so that a name section that is not available leaves no avatar configured from
    // an earlier Read.
    configuredAvatarId = -1;
    name.available = reader.Available(SectionOf(element, section, "Name"));
    if (name.available) {
        reader.Text(element, name.text);
        reader.Image(element, "avatar", resources.avatars, avatar);
        configuredAvatarId = avatar.imageId;
    }
    reader.PlaceElements(section, resources.images, place, firstAllCat, firstInCat);
    team.available = reader.Available(SectionOf(element, section, "Team"));
    if (team.available) {
        reader.Text(element, team.text);
    }
    // CategoryElement leaves these untouched when it finds no colours, so they need their -1
    // beforehand.
    configuredCategoryImageColorId = -1;
    configuredCategoryTextColorId = -1;
    reader.CategoryElement(section, resources.images, category, configuredCategoryTextColorId,
                           configuredCategoryImageColorId);
    configuredLogoId = -1;
    className.available = reader.Available(SectionOf(element, section, "ClassName"));
    if (className.available) {
        reader.Text(element, className.text);
        reader.Image(element, "logo", resources.logos, logo);
        configuredLogoId = logo.imageId;
    }
}

void IdentityBlock::Fill(const DriverInfo& driver, uint8_t placeValue, bool leadsCategory) {
    placeNumber = placeValue;
    firstInCategory = leadsCategory;
    // A uint8_t has at most three digits, so 255 and the terminator just fit the four characters
    // of placeText.
    std::snprintf(placeText, sizeof placeText, "%d", static_cast<int>(placeNumber));
    if (name.available) {
        // The choice goes into avatar.imageId alone; configuredAvatarId stays as the fallback for
        // the next driver.
        avatar.imageId = DriverOrConfigured(driver.avatarId, configuredAvatarId,
                                            DrawingResources::kPictureCount);
        CopyText(nameText, sizeof nameText, driver.displayName, sizeof driver.displayName);
    }
    if (number.available) {
        CopyText(numberText, sizeof numberText, driver.carNumber, sizeof driver.carNumber);
    }
    if (team.available) {
        CopyText(teamText, sizeof teamText, driver.team, sizeof driver.team);
    }
    if (category.available) {
        const CategoryColors colors = CategoryColorsOf(
            driver, {configuredCategoryTextColorId, configuredCategoryImageColorId});
        category.text.fontColorId = colors.textColorId;
        // The number takes the category's colour only while the category element is available;
        // otherwise it keeps the colour Read gave it.
        if (useCategoryFontColorForNumber) {
            number.text.fontColorId = colors.textColorId;
        }
        category.image.colorId = colors.imageColorId;
        CopyText(categoryText, sizeof categoryText, driver.categoryName,
                 sizeof driver.categoryName);
    }
    if (className.available) {
        logo.imageId = DriverOrConfigured(driver.classLogoId, configuredLogoId,
                                          DrawingResources::kPictureCount);
        CopyText(classText, sizeof classText, driver.className, sizeof driver.className);
    }
}

void IdentityBlock::Draw(DrawingResources& resources, DrawOffset offset) const {
    if (place.available) {
        // The overall leader's variant is tested first, because the car in place 1 can lead its
        // category as well. If firstAllCat is off, such a car falls through to firstInCat, and to
        // the plain place when that is off too.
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
        // Tests the configured id, not the driver's: without a configured avatar Read got no
        // position or size for it, so a driver's own avatar is not drawn either.
        if (configuredAvatarId != -1) {
            DrawImageElement(avatar, resources.avatars, resources, offset);
        }
        DrawTextElement(name.text, nameText, resources, offset);
    }
    if (team.available) {
        DrawTextElement(team.text, teamText, resources, offset);
    }
    if (category.available) {
        // The picture goes before the text so that the text lies on top.
        DrawImageElement(category.image, resources.images, resources, offset);
        DrawTextElement(category.text, categoryText, resources, offset);
    }
    if (className.available) {
        // As with the avatar, the logo's position and size exist only when the file configures
        // one.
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
