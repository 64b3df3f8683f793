// The widget framework seen through a minimal widget: profiles from a UI file, geometry
// from a widget file, and what the Direct3D stand-in was asked to draw.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DrawLogQueries.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "TestWidget.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"

using orvane::DrawingResources;
using orvane::TestWidget;
using standin::DrawRecord;

namespace {

// The colours of kResources as ARGB. Colour 1 is 10, 20, 30, or 0A, 14, 1E, and is opaque because
// it has no alpha key; colour 2 gives 128 as its alpha, hence the leading 80. White is what a
// colour id outside the table must give.
constexpr D3DCOLOR kColour1 = 0xFF0A141Eu;
constexpr D3DCOLOR kColour2 = 0x80402010u;
constexpr D3DCOLOR kColour3 = 0xFF00FF00u;
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

// Two fonts, three colours, three images (main 300x100, label 20x20, mark 10x10) and two
// avatars (40x40, 20x10).
const char* const kResources =
    "[Font List]\ncount=2\nfont.1.name=Arial\nfont.2.name=Courier\n"
    "[Color List]\ncount=3\ncolor.1.r=10\ncolor.1.g=20\ncolor.1.b=30\n"
    "color.2.r=64\ncolor.2.g=32\ncolor.2.b=16\ncolor.2.a=128\n"
    "color.3.r=0\ncolor.3.g=255\ncolor.3.b=0\n"
    "[Image List]\ncount=3\nimage.1.src=main.bmp\nimage.2.src=label.bmp\nimage.3.src=mark.bmp\n"
    "[Avatar List]\ncount=2\navatar.1.src=face1.bmp\navatar.2.src=face2.bmp\n";
const char* const kEntry = "[UI Widgets]\nTestWidget.ini=test.ini\n";

// A design resolution of the UI file and the screen it is drawn on.
struct Scale {
    // Text put in front of the UI file; when empty, the default design resolution applies.
    const char* resolution;
    int width;
    int height;
};
const Scale kScale2_4 = {"", 1920, 1080}; // 800 x 600 by default: 2.4 x 1.8
const Scale kScale1 = {"[Resolution]\nwidth=1920\nheight=1080\n", 1920, 1080};
// The scale is screen size over design size on each axis: 800 / 1600 and 600 / 1200 both give 0.5.
const Scale kScaleHalf = {"[Resolution]\nwidth=1600\nheight=1200\n", 800, 600};
const Scale kScaleQuarter = {"[Resolution]\nwidth=3200\nheight=2400\n", 800, 600};
const Scale kScale1_5 = {"[Resolution]\nwidth=1280\nheight=720\n", 1920, 1080};

std::string Ui(const Scale& scale = kScale2_4, const std::string& profiles = "") {
    return scale.resolution + profiles + kResources + kEntry;
}

// The main section, available, with its own keys, then any element sections.
std::string WidgetFile(const std::string& main = "", const std::string& elements = "") {
    // The main keys must come before the elements, since a key belongs to the section header last
    // seen above it.
    return "[Test Widget]\navailable=1\n" + main + elements;
}

std::string Label(const std::string& keys) {
    return "[Test Widget.Label]\navailable=1\n" + keys;
}

int Sprites(const std::vector<DrawRecord>& log) {
    int count = 0;
    for (const DrawRecord& record : log) {
        count += record.kind == DrawRecord::Kind::Sprite ? 1 : 0;
    }
    return count;
}

struct Rect {
    long left;
    long top;
    long right;
    long bottom;
};

// Text rectangles are whole pixels, so they are compared exactly; pictures have float edges and go
// through ExpectBox, which allows 0.01 for products such as 20 * 2.4.
void ExpectRect(const DrawRecord& record, Rect expected, const std::string& where) {
    EXPECT_EQ(record.rect.left, expected.left) << where;
    EXPECT_EQ(record.rect.top, expected.top) << where;
    EXPECT_EQ(record.rect.right, expected.right) << where;
    EXPECT_EQ(record.rect.bottom, expected.bottom) << where;
}

void ExpectBox(const DrawRecord& record, float left, float top, float right, float bottom,
               const std::string& where) {
    EXPECT_NEAR(record.left, left, 0.01f) << where;
    EXPECT_NEAR(record.top, top, 0.01f) << where;
    EXPECT_NEAR(record.right, right, 0.01f) << where;
    EXPECT_NEAR(record.bottom, bottom, 0.01f) << where;
}

// A relative folder of exactly length characters ending in '/', in names of at most 200.
std::string FolderOfLength(std::size_t length) {
    std::string folder;
    while (folder.size() < length) {
        const std::size_t left = length - folder.size();
        std::size_t name = left - 1 < 200 ? left - 1 : 200;
        // A remainder of one character would have room for the slash but not for a name. For
        // length 202 the first name shrinks from 200 to 199, which leaves two characters for "d/".
        if (left - name - 1 == 1) {
            --name;
        }
        folder += std::string(name, 'd') + "/";
    }
    return folder;
}

class WidgetFramework : public ::testing::Test {
protected:
    // The device stays 1920 x 1080 for every scale; a Scale's screen size reaches only the
    // resources.
    WidgetFramework() : device(standin::CreateDevice(1920, 1080)) {}
    ~WidgetFramework() override {
        // The order matters: the resources hold objects made on the device, so they are released
        // while it still exists, and the device goes last.
        widget.reset();
        resources.ReleaseDeviceObjects();
        device->Release();
    }

    void SetUp() override {
        // The sizes all differ, so a box computed from the wrong picture's size shows up in the
        // expected numbers.
        temp.Write("Orvane/main.bmp", Bitmap(300, 100, 200, 0, 0));
        temp.Write("Orvane/label.bmp", Bitmap(20, 20, 0, 200, 0));
        temp.Write("Orvane/mark.bmp", Bitmap(10, 10, 0, 0, 200));
        temp.Write("Orvane/face1.bmp", Bitmap(40, 40, 90, 90, 90));
        temp.Write("Orvane/face2.bmp", Bitmap(20, 10, 30, 30, 30));
    }

    // The flag is global and would outlive a test that an ASSERT ended early, hiding the widgets
    // of the tests after it.
    void TearDown() override { orvane::replayActive = false; }

    // Ends in a slash because file names are appended to it directly.
    std::string Base() const { return temp.Path() + "/Orvane/"; }
    std::string UiPath() const { return temp.File("Orvane/ui.ini"); }

    // Writes both files, loads the resources for the scale's screen, then builds and
    // configures the widget.
    void Build(const std::string& widgetFile, const Scale& scale = kScale2_4,
               const std::string& profiles = "") {
        BuildFrom(Ui(scale, profiles), widgetFile, scale);
    }

    void BuildFrom(const std::string& ui, const std::string& widgetFile,
                   const Scale& scale = kScale2_4) {
        // Both files must be on disk first: Load reads the UI file for the scale and the tables,
        // and the widget's constructor reads it for the profiles and the widget file's name.
        // Initialize comes last because it needs the scale that Load worked out.
        temp.Write("Orvane/ui.ini", ui);
        temp.Write("Orvane/test.ini", widgetFile);
        resources.Load(device, scale.width, scale.height, UiPath().c_str(), Base().c_str());
        widget = std::make_unique<TestWidget>(Base().c_str(), UiPath().c_str());
        Initialize();
    }

    void Initialize() {
        // Kept apart from BuildFrom so that a test can configure the same widget a second time, as
        // a reload does.
        widget->Initialize(screen, resources.scaleX, resources.scaleY, resources.images,
                           resources.avatars);
    }

    // One frame of the widget: what it asked the device to draw.
    const std::vector<DrawRecord>& Render(int32_t profile = 0, int32_t driverAvatarId = -1) {
        // Starts a new frame, so the log holds this call's draws alone. The result refers to the
        // device's own log, so records found in it should be used before the next Render.
        standin::ClearFrame(device, 0xFF000000);
        widget->Render(profile, resources, driverAvatarId);
        return standin::DrawLog(device);
    }

    TempFolder temp;
    IDirect3DDevice9* device;
    DrawingResources resources;
    ScreenInfoV01 screen = {};
    std::unique_ptr<TestWidget> widget;
};

// Checks how design coordinates become a screen rectangle: the origin is added first, then the sum
// is scaled. With no keys the text starts at 40 * 2.4 = 96 and 550 * 1.8 = 990, and its default
// size of 100 x 100 becomes 240 x 180.
TEST_F(WidgetFramework, DesignPixelsBecomeScreenPixels) {
    struct Row {
        const char* name;
        Scale scale;
        const char* main;
        const char* label;
        Rect text;
    };
    // A text edge moves alone: text.left=-20 gives (40 - 20) * 2.4 = 48 while the right edge stays
    // at 336. The main image's own position replaces the origin, so image.left=100 puts the label
    // at 240. Edges beyond 32 bits stop at the limits: (40 - 2000000000) * 2.4 is about -4.8
    // billion and becomes INT32_MIN.
    const Row rows[] = {
        {"no keys", kScale2_4, "", "", {96, 990, 336, 1170}},
        {"negative text.left", kScale2_4, "", "text.left=-20\n", {48, 990, 336, 1170}},
        {"back to 0", kScale2_4, "", "text.left=-40\ntext.top=-550\n", {0, 0, 336, 1170}},
        {"origin moved", kScale2_4, "image.left=100\nimage.top=-50\n", "", {240, -90, 480, 90}},
        {"scale 1", kScale1, "", "", {40, 550, 140, 650}},
        {"scale 0.5", kScaleHalf, "", "", {20, 275, 70, 325}},
        {"leaving 32 bits",
         kScale2_4,
         "",
         "text.left=-2000000000\ntext.right=2000000000\n",
         {INT32_MIN, 990, INT32_MAX, 1170}},
    };
    for (const Row& row : rows) {
        Build(WidgetFile(row.main, Label(row.label)), row.scale);
        const auto& log = Render();
        const DrawRecord* text = TextOf(log, "Label");
        ASSERT_NE(text, nullptr) << row.name;
        ExpectRect(*text, row.text, row.name);
        EXPECT_EQ(text->format, 1u) << row.name;
        EXPECT_EQ(Sprites(log), 0) << row.name << ": no image.id, no picture";
    }
    Build(WidgetFile());
    EXPECT_FLOAT_EQ(resources.scaleX, 2.4f);
    EXPECT_FLOAT_EQ(resources.scaleY, 1.8f);
}

TEST_F(WidgetFramework, PicturesTakeTheirOwnSizeScaledAndDrawInOrder) {
    // The label image's position is relative to the origin: (40 + 10) * 2.4 = 120 and (550 - 5) *
    // 1.8 = 981. The main image has no colour key, so colour 1 is expected for it.
    Build(WidgetFile("image.id=1\n",
                     Label("image.id=2\nimage.left=10\nimage.top=-5\nimage.color.id=3\n")));
    const auto& log = Render();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].source.find("main.bmp"), std::string::npos) << "the main image first";
    ExpectBox(log[0], 96, 990, 96 + 720, 990 + 180, "main image at the origin, 300x100 scaled");
    EXPECT_EQ(log[0].color, kColour1);
    EXPECT_NE(log[1].source.find("label.bmp"), std::string::npos) << "then the element's image";
    ExpectBox(log[1], 120, 981, 120 + 48, 981 + 36, "label image, 20x20 scaled");
    EXPECT_EQ(log[1].color, kColour3);
    EXPECT_EQ(log[2].text, "Label") << "then its text";

    // Width and height fall back separately: 50 * 2.4 = 120 replaces the picture's width, while
    // its own height of 100 still gives 180.
    Build(WidgetFile("image.id=1\nimage.width=50\n"));
    const DrawRecord* main = SpriteOf(Render(), "main.bmp");
    ASSERT_NE(main, nullptr);
    ExpectBox(*main, 96, 990, 96 + 120, 990 + 180, "own width given, own height kept");
}

// A variant starts from its base's geometry and replaces only what its own section names. The
// scales cover shrinking, no change and unequal axes, because a position that was scaled twice
// would still look right at scale 1.
TEST_F(WidgetFramework, VariantsWithoutPositionKeysDrawOverTheirBase) {
    struct Row {
        const char* name;
        Scale scale;
        long movedLeft; // origin + 100 scaled
    };
    const Row rows[] = {
        {"0.25", kScaleQuarter, 10 + 25},
        {"0.5", kScaleHalf, 20 + 50},
        {"1", kScale1, 40 + 100},
        {"2.4 x 1.8", kScale2_4, 96 + 240},
    };
    // Uneven numbers, so that scaling leaves fractions: (40 + 13) * 2.4 is 127.2 and (40 + 13) *
    // 0.25 is 13.25. A variant that rounded differently from its base could then end up a pixel
    // away.
    const std::string label = Label("text.left=13\ntext.top=7\ntext.right=211\ntext.bottom=57\n"
                                    "image.id=2\nimage.left=33\nimage.top=9\n");
    const std::string mark = "[Test Widget.Mark]\navailable=1\nimage.id=3\n";
    for (const Row& row : rows) {
        Build(WidgetFile("", label + "[Test Widget.LabelVariant]\navailable=1\ntext.font.id=2\n" +
                                 mark),
              row.scale);
        const auto& log = Render();
        const DrawRecord* base = TextOf(log, "Label");
        const DrawRecord* variant = TextOf(log, "Variant");
        const DrawRecord* baseImage = SpriteOf(log, "label.bmp");
        const DrawRecord* markImage = SpriteOf(log, "mark.bmp");
        ASSERT_TRUE(base && variant && baseImage && markImage) << row.name;
        ExpectRect(*variant, {base->rect.left, base->rect.top, base->rect.right, base->rect.bottom},
                   row.name);
        // Two empty rectangles would also be equal, so the base must have a real width.
        EXPECT_GT(base->rect.right, base->rect.left) << row.name;
        EXPECT_EQ(variant->fontFace, "Courier") << "the font is the variant's own";
        EXPECT_FLOAT_EQ(markImage->left, baseImage->left) << row.name;
        EXPECT_FLOAT_EQ(markImage->top, baseImage->top) << row.name;
        // The mark takes over the label image's position but not its size: its picture is 10
        // pixels wide against 20.
        EXPECT_LT(markImage->right - markImage->left, baseImage->right - baseImage->left)
            << "the size is the variant's own picture's";

        // A variant's own key moves only that edge.
        Build(WidgetFile("", label + "[Test Widget.LabelVariant]\navailable=1\ntext.left=100\n"),
              row.scale);
        const auto& moved = Render();
        // The earlier pointers belong to the previous frame's log, so both records have to be
        // looked up again.
        base = TextOf(moved, "Label");
        variant = TextOf(moved, "Variant");
        ASSERT_TRUE(base && variant) << row.name;
        ExpectRect(*variant, {row.movedLeft, base->rect.top, base->rect.right, base->rect.bottom},
                   row.name);
    }
}

// Offsets are scaled as fractions and truncated only after being added to a position. For the
// picture's top, -3 * 1.5 = -4.5 and 825 - 4.5 = 820.5 gives 820; truncating the offset first
// would give 821.
TEST_F(WidgetFramework, ProfileOffsetsAreScaledFromTheValuesTheConstructorRead) {
    // 1.5 both ways: the origin is (60, 825).
    const std::string profiles =
        "[Profiles]\ncount=2\n[Profile.1]\nTestWidget.offsetX=10\nTestWidget.offsetY=-3\n"
        "[Profile.2]\nTestWidget.offsetX=-3\n";
    Build(WidgetFile("image.id=1\n", Label("text.left=-40\n")), kScale1_5, profiles);

    // Repeated passes would reveal an offset that is scaled again on each Initialize: 10 would
    // become 15, then 22.5.
    for (int pass = 1; pass <= 5; ++pass) {
        const std::string where = "pass " + std::to_string(pass);
        EXPECT_DOUBLE_EQ(widget->Profile(0).offsetX, 15.0) << where;
        EXPECT_DOUBLE_EQ(widget->Profile(0).offsetY, -4.5) << where;
        const auto& first = Render(0);
        ASSERT_EQ(first.size(), 2u) << where;
        EXPECT_FLOAT_EQ(first[0].left, 75.0f) << where;
        EXPECT_FLOAT_EQ(first[0].top, 820.0f) << where << ": 825 - 4.5 truncated";
        EXPECT_EQ(first[1].rect.left, 15) << where;
        EXPECT_EQ(first[1].rect.top, 820) << where;

        const auto& second = Render(1);
        ASSERT_EQ(second.size(), 2u) << where;
        EXPECT_FLOAT_EQ(second[0].left, 55.0f) << where;
        // The label's text.left=-40 cancels the origin, so the offset stands alone here and its
        // sign shows the rounding: flooring would give -5.
        EXPECT_EQ(second[1].rect.left, -4) << where << ": -4.5 truncated toward zero";
        EXPECT_EQ(second[1].rect.top, 825) << where;

        // A reload configures again from the constructor's values, whatever the UI file says now.
        temp.Write("Orvane/ui.ini",
                   Ui(kScale1_5, "[Profiles]\ncount=2\n[Profile.1]\nTestWidget.offsetX=99\n"));
        // The file now says 99, which would show as 148.5 in the next pass if Initialize read it
        // again.
        Initialize();
    }
}

// All twelve profile sections are always in the file, so the count alone decides how many are
// read, with ten as the upper limit. The stored profileCount keeps the file's number, even 12 or
// -3.
TEST_F(WidgetFramework, ProfileCountBoundsTheProfilesRead) {
    std::string sections;
    for (int n = 1; n <= 12; ++n) {
        // Profile n moves the text by n and 2n, so each position tells which profile was used.
        // Profiles 11 and 12 are hidden, so reading past the tenth would make their text vanish.
        sections += "[Profile." + std::to_string(n) + "]\nTestWidget.offsetX=" + std::to_string(n) +
                    "\nTestWidget.offsetY=" + std::to_string(2 * n) +
                    "\nTestWidget.hide=" + (n == 2 || n >= 11 ? "1" : "0") + "\n";
    }
    struct Row {
        const char* profiles;
        int32_t count;
    };
    const Row rows[] = {{"", 0},
                        {"[Profiles]\ncount=2\n", 2},
                        {"[Profiles]\ncount=12\n", 12},
                        {"[Profiles]\ncount=-3\n", -3}};
    for (const Row& row : rows) {
        Build(WidgetFile("", Label("")), kScale1, row.profiles + sections);
        EXPECT_EQ(widget->profileCount, row.count);
        const int32_t read = row.count < 0 ? 0 : (row.count > 10 ? 10 : row.count);
        for (int32_t index = -1; index <= 11; ++index) {
            const std::string where =
                std::string(row.profiles) + " profile " + std::to_string(index);
            const bool wasRead = index >= 0 && index < read;
            // Profiles are numbered from 1 in the file and from 0 in the code: index 9 is
            // Profile.10, with its text at 50, 570. An index that was not read, including -1 and
            // 11, must act as a visible profile without an offset.
            const int32_t offset = wasRead ? index + 1 : 0;
            const DrawRecord* text = TextOf(Render(index), "Label");
            if (wasRead && index == 1) {
                EXPECT_EQ(text, nullptr) << where << ": hidden";
                continue;
            }
            ASSERT_NE(text, nullptr) << where;
            EXPECT_EQ(text->rect.left, 40 + offset) << where;
            EXPECT_EQ(text->rect.top, 550 + 2 * offset) << where;
        }
    }
}

TEST_F(WidgetFramework, VisibilityGate) {
    struct Row {
        bool available;
        bool replay;
        bool hidden; // in all ten profiles
        int32_t profile;
        bool drawn;
    };
    // The widget is drawn when it is available, no replay is active and the profile is not hidden.
    // An index outside the ten has no hide flag, so -1 and 10 are drawn even when all ten are
    // hidden, but a replay or an unavailable widget still stops them.
    const Row rows[] = {
        {true, false, false, 0, true},    {true, false, true, 0, false},
        {true, true, false, 0, false},    {false, false, false, 0, false},
        {true, false, true, 9, false},    {true, false, true, -1, true},
        {true, false, true, 10, true},    {true, true, false, 10, false},
        {false, false, false, 10, false}, {false, true, true, 0, false},
    };
    for (const Row& row : rows) {
        std::string profiles = "[Profiles]\ncount=10\n";
        for (int n = 1; n <= 10; ++n) {
            profiles += "[Profile." + std::to_string(n) +
                        "]\nTestWidget.hide=" + (row.hidden ? "1" : "0") + "\n";
        }
        // Written out by hand because WidgetFile always sets available=1.
        Build(std::string("[Test Widget]\navailable=") + (row.available ? "1" : "0") + "\n" +
                  Label("image.id=2\n"),
              kScale2_4, profiles);
        orvane::replayActive = row.replay;
        const std::string where = "available " + std::to_string(row.available) + ", replay " +
                                  std::to_string(row.replay) + ", hidden " +
                                  std::to_string(row.hidden) + ", profile " +
                                  std::to_string(row.profile);
        EXPECT_EQ(widget->Visible(row.profile), row.drawn) << where;
        // Asks Render as well as Visible, so the gate is shown to control the drawing itself.
        EXPECT_EQ(Render(row.profile).empty(), !row.drawn) << where;
        orvane::replayActive = false;
    }

    // The console writes hide only inside the ten profiles.
    Build(WidgetFile("", Label("")));
    for (int32_t index : {-1, 10, 11}) {
        // Writing outside the ten gives null, while reading there still gives a profile that is
        // not hidden, so callers must check only the pointer.
        EXPECT_EQ(widget->ProfileToWrite(index), nullptr) << index;
        EXPECT_FALSE(widget->Profile(index).hide) << index;
    }
    ASSERT_NE(widget->ProfileToWrite(9), nullptr);
    // The flag takes effect in the next frame without another Initialize, and only for that
    // profile.
    widget->ProfileToWrite(9)->hide = true;
    EXPECT_TRUE(Render(9).empty());
    EXPECT_FALSE(Render(0).empty());
}

// Each row makes the widget unavailable in a different way: no entry, an entry without its file,
// or a file that says so. The files do hold an image id and, in their label sections, available=1,
// so the defaults found afterwards prove that Initialize stopped before reading them.
TEST_F(WidgetFramework, UnavailableWidgetIsOnlyMarkedInitialized) {
    struct Row {
        const char* name;
        std::string ui;
        std::string widgetFile;
    };
    const Row rows[] = {
        {"no [UI Widgets] entry", kResources, WidgetFile("image.id=1\n", Label(""))},
        {"entry naming a missing file",
         std::string(kResources) + "[UI Widgets]\nTestWidget.ini=none.ini\n",
         WidgetFile("image.id=1\n", Label(""))},
        {"available 0", Ui(), "[Test Widget]\navailable=0\nimage.id=1\n" + Label("")},
    };
    for (const Row& row : rows) {
        BuildFrom(row.ui, row.widgetFile);
        EXPECT_FALSE(widget->available) << row.name;
        EXPECT_TRUE(widget->initialized) << row.name;
        EXPECT_EQ(widget->image.imageId, -1) << row.name << ": not configured";
        EXPECT_FALSE(widget->label.available) << row.name;
        // Index 10 lies outside the ten and is never hidden, so nothing but availability can stop
        // the drawing there.
        for (int32_t profile : {0, 5, 10}) {
            EXPECT_TRUE(Render(profile).empty()) << row.name;
        }
    }
}

// widgetFile holds 799 characters: a base folder and name that fit are read, one more
// character makes the widget file none, and nothing is written past the field.
TEST_F(WidgetFramework, WidgetFilePathThatDoesNotFitIsNone) {
    const std::string name = "test.ini";
    temp.Write("Orvane/ui.ini", Ui());
    // The temporary folder and the slash after it. The generated folder fills what is left: with a
    // prefix of 31 characters, 799 - 8 - 31 = 760.
    const std::size_t prefix = temp.Path().size() + 1;
    for (std::size_t total : {std::size_t{799}, std::size_t{800}}) {
        const std::string folder = FolderOfLength(total - name.size() - prefix);
        temp.Write(folder + name, WidgetFile());
        // What a cut path would name instead.
        temp.Write(folder + name.substr(0, name.size() - 1), WidgetFile());
        const std::string base = temp.Path() + "/" + folder;
        ASSERT_EQ(base.size() + name.size(), total);
        // The constructor alone decides availability and the path, so neither resources nor
        // Initialize are needed.
        TestWidget built(base.c_str(), UiPath().c_str());
        EXPECT_EQ(built.available, total == 799) << total;
        // At 800 characters the field must be empty, not cut. A cut path would end in "test.in",
        // which exists and is available, so the widget would wrongly come up as available.
        EXPECT_EQ(std::strlen(built.widgetFile), total == 799 ? total : 0u) << total;
    }

    // Here the name alone is longer than the field, and further down the base folder alone is, so
    // each part of the path is tried as the one that overflows.
    const std::string longName(1200, 'n');
    temp.Write("Orvane/ui.ini",
               std::string(kResources) + "[UI Widgets]\nTestWidget.ini=" + longName + "\n");
    TestWidget longEntry(Base().c_str(), UiPath().c_str());
    EXPECT_FALSE(longEntry.available);
    EXPECT_EQ(longEntry.widgetFile[0], '\0');

    temp.Write("Orvane/ui.ini", Ui());
    const std::string longBase = "/" + std::string(900, 'b') + "/";
    TestWidget longFolder(longBase.c_str(), UiPath().c_str());
    EXPECT_FALSE(longFolder.available);
    EXPECT_EQ(longFolder.widgetFile[0], '\0');
}

TEST_F(WidgetFramework, IdsDefaultAndIdsOutsideTheTablesAreSafe) {
    struct Row {
        const char* label;
        const char* face; // null: no text drawn
        D3DCOLOR textColour;
        bool picture;
        D3DCOLOR pictureColour;
    };
    // Ids in the files count from 1. For fonts and pictures, an id outside the table and one
    // inside it that was never loaded both draw nothing. Colours differ: outside the table gives
    // white, as 21 does, while an unloaded entry such as 20 gives its stored 0. Without keys, the
    // label uses font 1 and colour 1 and has no picture.
    const Row rows[] = {
        {"", "Arial", kColour1, false, 0},
        {"text.font.id=2\ntext.font.color.id=2\n", "Courier", kColour2, false, 0},
        {"text.font.id=0\n", nullptr, 0, false, 0},
        {"text.font.id=-3\n", nullptr, 0, false, 0},
        {"text.font.id=3\n", nullptr, 0, false, 0}, // inside the table, never created
        {"text.font.id=21\n", nullptr, 0, false, 0},
        {"text.font.id=25\n", nullptr, 0, false, 0},
        {"text.font.color.id=0\n", "Arial", kWhite, false, 0},
        {"text.font.color.id=-3\n", "Arial", kWhite, false, 0},
        {"text.font.color.id=21\n", "Arial", kWhite, false, 0},
        {"text.font.color.id=20\n", "Arial", 0, false, 0}, // inside the table, never loaded
        {"image.id=0\n", "Arial", kColour1, false, 0},
        {"image.id=2\n", "Arial", kColour1, true, kColour1},
        {"image.id=2\nimage.color.id=3\n", "Arial", kColour1, true, kColour3},
        {"image.id=2\nimage.color.id=0\n", "Arial", kColour1, true, kWhite},
        {"image.id=2\nimage.color.id=-3\n", "Arial", kColour1, true, kWhite},
        {"image.id=2\nimage.color.id=25\n", "Arial", kColour1, true, kWhite},
        {"image.id=4\n", "Arial", kColour1, false, 0}, // inside the table, never loaded
        {"image.id=200\n", "Arial", kColour1, false, 0},
        {"image.id=201\n", "Arial", kColour1, false, 0},
        {"image.id=500\n", "Arial", kColour1, false, 0},
        {"image.id=-3\n", "Arial", kColour1, false, 0},
        // The least 32-bit ids once overflowed when made 0-based.
        {"text.font.id=-2147483648\n", nullptr, 0, false, 0},
        {"text.font.color.id=-2147483648\n", "Arial", kWhite, false, 0},
        {"image.id=-2147483648\n", "Arial", kColour1, false, 0},
        {"image.id=2\nimage.color.id=-2147483648\n", "Arial", kColour1, true, kWhite},
    };
    for (const Row& row : rows) {
        Build(WidgetFile("image.id=500\n", Label(row.label)));
        const auto& log = Render();
        const DrawRecord* text = TextOf(log, "Label");
        EXPECT_EQ(text != nullptr, row.face != nullptr) << row.label;
        if (text != nullptr && row.face != nullptr) {
            EXPECT_EQ(text->fontFace, row.face) << row.label;
            EXPECT_EQ(text->color, row.textColour) << row.label;
        }
        const DrawRecord* picture = SpriteOf(log, "label.bmp");
        // Counts every sprite, so a main image drawn by mistake fails here too, not just a wrong
        // label picture.
        EXPECT_EQ(Sprites(log), row.picture ? 1 : 0)
            << row.label << ": main image 500 draws nothing";
        if (picture != nullptr && row.picture) {
            EXPECT_EQ(picture->color, row.pictureColour) << row.label;
        }
    }

    // A font entry whose creation failed is left empty: its texts draw nothing.
    Build(WidgetFile("", Label("") + "[Test Widget.LabelVariant]\navailable=1\ntext.font.id=2\n"));
    // Entry 0 is font id 1, the label's default. The variant uses font id 2 and must still be
    // drawn, so one empty font does not stop the elements after it.
    resources.fonts[0].Reset();
    const auto& log = Render();
    EXPECT_EQ(TextOf(log, "Label"), nullptr);
    ASSERT_NE(TextOf(log, "Variant"), nullptr);
    EXPECT_EQ(TextOf(log, "Variant")->fontFace, "Courier");
}

TEST_F(WidgetFramework, AvatarIdFromTheDriverOrConfigured) {
    // Configured: the second avatar (20 x 10) at (10, 20), so (120, 1026) sized 48 x 18.
    const std::string avatar = "[Test Widget.Avatar]\navailable=1\n";
    Build(WidgetFile("", avatar + "avatar.id=2\navatar.left=10\navatar.top=20\n"));
    struct Row {
        int32_t driverId;
        const char* picture; // null: nothing drawn
    };
    // The driver's id counts from 0, unlike the file's: 1 and the configured avatar.id=2 both mean
    // face2.bmp. Ids below 0 or from 200 up fall back to the configured avatar, whereas 2 and 199
    // are within the table, so they are used and draw nothing.
    const Row rows[] = {
        {-1, "face2.bmp"},  {0, "face1.bmp"},   {1, "face2.bmp"}, {-3, "face2.bmp"},
        {500, "face2.bmp"}, {200, "face2.bmp"}, {2, nullptr},     {199, nullptr},
    };
    for (const Row& row : rows) {
        const std::string where = "driver " + std::to_string(row.driverId);
        const auto& log = Render(0, row.driverId);
        if (row.picture == nullptr) {
            EXPECT_TRUE(log.empty()) << where << ": inside the table, never loaded";
            continue;
        }
        ASSERT_EQ(log.size(), 1u) << where;
        EXPECT_NE(SpriteOf(log, row.picture), nullptr) << where << " drew " << log[0].source;
        // The box belongs to the configured avatar whichever picture is shown: face1.bmp is 40 x
        // 40 but is still drawn at 20 * 2.4 = 48 by 10 * 1.8 = 18.
        ExpectBox(log[0], 120, 1026, 168, 1044, where + ": the configured place and size");
        EXPECT_EQ(log[0].color, kColour1) << where;
    }

    // A configured avatar outside what was loaded draws nothing.
    for (const char* id : {"21", "201", "-3"}) {
        // Render passes -1 as the driver's id by default, so the configured id is the one being
        // tried.
        Build(WidgetFile("", avatar + "avatar.id=" + id + "\n"));
        EXPECT_TRUE(Render().empty()) << id;
    }
}

} // namespace
