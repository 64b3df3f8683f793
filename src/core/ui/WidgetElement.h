#pragma once

#include "core/ui/ImageElement.h"
#include "core/ui/TextElement.h"

namespace orvane {

// One element section of a widget file: its "available" flag, its picture and its text.
struct WidgetElement {
    bool available = false;
    ImageElement image;
    TextElement text;
};

} // namespace orvane
