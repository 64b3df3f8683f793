// The weather widgets without a device: the temperature texts and what WeatherFull keeps
// of the radar pictures the console sends. Runs on both builds: on Windows the picture
// headers are read by the real D3DX.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestPictures.h"
#include "core/ui/DrawingResources.h"
#include "widgets/events/WidgetWeatherFull.h"
#include "widgets/events/WidgetWeatherInfo.h"

using orvane::DrawingResources;
using orvane::WidgetWeatherFull;
using orvane::WidgetWeatherInfo;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr const char* kUiFile = "[UI Widgets]\nWeatherPanel.ini=weather.ini\n"
                                "WeatherFull.ini=radar.ini\n";

// The degree sign is the single byte 0xB0 (Windows-1252), never UTF-8's two.
std::string Celsius(const char* number) {
    return std::string(number) + " \xB0" + "C";
}

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class WeatherWidgets : public testing::Test {
protected:
    void SetUp() override { temp.Write("Orvane/ui.ini", kUiFile); }

    std::unique_ptr<WidgetWeatherInfo> Panel(const std::string& file) {
        temp.Write("Orvane/weather.ini", file);
        auto panel = std::make_unique<WidgetWeatherInfo>(Base().c_str(), Ui().c_str());
        panel->Initialize(ScreenInfoV01{}, resources);
        return panel;
    }

    // WeatherFull built from this file, not configured yet.
    std::unique_ptr<WidgetWeatherFull> Radar(const std::string& file) {
        temp.Write("Orvane/radar.ini", file);
        return std::make_unique<WidgetWeatherFull>(Base().c_str(), Ui().c_str());
    }

    static bool Store(WidgetWeatherFull& widget, const Bytes& bytes) {
        return widget.StoreRadarImage(bytes.data(), bytes.size());
    }

    static Bytes Stored(const WidgetWeatherFull& widget) {
        return Bytes(widget.radarImage, widget.radarImage + widget.radarImageSize);
    }

    std::string Base() const { return temp.Path() + "/Orvane/"; }
    std::string Ui() const { return temp.File("Orvane/ui.ini"); }

    TempFolder temp;
    DrawingResources resources;
};

} // namespace

TEST_F(WeatherWidgets, TemperaturesInWholeDegreesWithTheSingleByteDegreeSign) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double celsius;
        const char* number; // the text is this, a space, 0xB0 and "C"
    } rows[] = {
        {21.6, "22"},
        {34.4, "34"},
        {-0.4, "-0"}, // rounds to zero and keeps its sign
        {-12.6, "-13"},
        // The widest whole numbers that fit the nine characters.
        {999999.4, "999999"},
        {-99999.4, "-99999"},
        // Past them a sprintf into the field would overrun it; no number shows none.
        {999999.5, "--"},
        {-99999.5, "--"},
        {1e30, "--"},
        {-1e30, "--"},
        {inf, "--"},
        {-inf, "--"},
        {std::nan(""), "--"},
    };
    auto panel = Panel("[Weather Panel]\navailable=1\n"
                       "[Weather Panel.AirTemp]\navailable=1\n"
                       "[Weather Panel.TrackTemp]\navailable=1\n");
    ASSERT_TRUE(panel->airTempAvailable);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.celsius);
        ScoringInfoV01 info = {};
        info.mAmbientTemp = row.celsius;
        info.mTrackTemp = -row.celsius;
        panel->Update(info);
        EXPECT_EQ(std::string(panel->airTempText), Celsius(row.number));
        EXPECT_LE(std::strlen(panel->trackTempText), 9u);
    }
    ScoringInfoV01 info = {};
    info.mAmbientTemp = 21.6;
    info.mTrackTemp = 34.4;
    panel->Update(info);
    EXPECT_EQ(std::string(panel->trackTempText), Celsius("34"));
}

// The texts are formatted again only when a temperature moves far enough to show another
// text: a panel kept over updates must never show the text of an earlier temperature.
TEST_F(WeatherWidgets, ATemperatureThatMovesAlwaysShowsItsOwnText) {
    const double steps[] = {20.4, 20.6,     20.9,     21.4,     21.5,     21.6,
                            20.5, 20.5,     -0.4,     0.4,      -0.4,     0.0,
                            -0.0, 0.5,      -0.5,     1e30,     0.4,      std::nan(""),
                            0.4,  999999.4, 999999.5, 999999.4, -99999.5, -99999.4};
    auto panel = Panel("[Weather Panel]\navailable=1\n"
                       "[Weather Panel.AirTemp]\navailable=1\n"
                       "[Weather Panel.TrackTemp]\navailable=1\n");
    ScoringInfoV01 info = {};
    for (double celsius : steps) {
        SCOPED_TRACE(celsius);
        info.mAmbientTemp = celsius;
        info.mTrackTemp = -celsius;
        panel->Update(info);
        char air[WidgetWeatherInfo::kTempTextSize];
        char track[WidgetWeatherInfo::kTempTextSize];
        WidgetWeatherInfo::FormatTemperature(air, celsius);
        WidgetWeatherInfo::FormatTemperature(track, -celsius);
        EXPECT_STREQ(panel->airTempText, air);
        EXPECT_STREQ(panel->trackTempText, track);
    }
}

TEST_F(WeatherWidgets, RadarPictureIsStoredOnlyOnceWeatherFullIsConfigured) {
    const Bytes picture = BytesOf(Bitmap(30, 20, 0, 0, 200));
    const struct {
        const char* label;
        const char* file;
    } rows[] = {
        {"available", "[WeatherFull]\navailable=1\n"},
        // The configuration pass still runs, so the pictures keep coming in.
        {"available 0", "[WeatherFull]\navailable=0\n"},
        {"no file", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        auto widget = Radar(row.file);
        EXPECT_FALSE(Store(*widget, picture)) << "before its first configuration";
        EXPECT_FALSE(widget->radarReloadPending);
        EXPECT_EQ(widget->radarImageSize, 0);

        widget->Initialize(ScreenInfoV01{}, resources);
        EXPECT_TRUE(Store(*widget, picture));
        EXPECT_TRUE(widget->radarReloadPending);
        EXPECT_EQ(Stored(*widget), picture);

        // A reload leaves the widget unconfigured until the next frame: in that gap the
        // picture is not taken, and the one held stays.
        widget->common.initialized = false;
        widget->radarReloadPending = false;
        EXPECT_FALSE(Store(*widget, BytesOf(Bitmap(4, 4, 1, 2, 3))));
        EXPECT_FALSE(widget->radarReloadPending);
        EXPECT_EQ(Stored(*widget), picture);
    }
}

TEST_F(WeatherWidgets, RadarPicturesThatCannotBeShownChangeNothingAndNoneClears) {
    const Bytes picture = BytesOf(Bitmap(30, 20, 0, 0, 200));
    Bytes huge = BytesOf(Bitmap(2, 2, 0, 0, 0));
    huge[18] = huge[19] = huge[22] = huge[23] = 0xFF; // 65535 x 65535
    Bytes tooWide = BytesOf(Bitmap(2, 2, 0, 0, 0));
    tooWide[18] = 0x01;
    tooWide[19] = 0x10; // 4097 wide
    // A whole picture of small size, one byte larger than the buffer.
    const Bytes tooLong =
        BytesOf(Bitmap(1, (WidgetWeatherFull::kRadarImageCapacity - 54) / 4 + 1, 9, 9, 9));
    ASSERT_GT(tooLong.size(), WidgetWeatherFull::kRadarImageCapacity);
    const struct {
        const char* label;
        Bytes bytes;
    } rows[] = {
        {"not a picture", Bytes(40, 0x5A)},
        {"a header claiming 65535 x 65535", huge},
        {"one pixel wider than accepted", tooWide},
        {"larger than the buffer", tooLong},
        {"a picture's first two bytes", Bytes(picture.begin(), picture.begin() + 2)},
    };
    auto widget = Radar("[WeatherFull]\navailable=1\n");
    widget->Initialize(ScreenInfoV01{}, resources);
    ASSERT_TRUE(Store(*widget, picture));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        widget->radarReloadPending = false;
        EXPECT_FALSE(Store(*widget, row.bytes));
        EXPECT_FALSE(widget->radarReloadPending);
        EXPECT_EQ(Stored(*widget), picture);
    }
    widget->radarReloadPending = false;
    EXPECT_TRUE(widget->StoreRadarImage(nullptr, 0)) << "0 bytes clear the radar";
    EXPECT_TRUE(widget->radarReloadPending);
    EXPECT_EQ(widget->radarImageSize, 0);
}
