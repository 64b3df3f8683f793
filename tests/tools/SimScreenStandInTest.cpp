// The stand-in screen's draw log file: each element of the frame just drawn, read back,
// is the call the plugin made, after the screen's own frame line.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "DrawLogLine.h"
#include "SimScreen.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "d3d9/StandInDevice.h"

namespace {

// Differs from the earlier frame's black, so the colour in the frame line shows which frame was
// saved.
constexpr D3DCOLOR kBackdrop = 0xFF1E2A38;

// Gives the parsed lines in file order. A line that does not parse must start with #, so a blank
// line fails the test too. A file that cannot be opened gives an empty list, which the caller's
// size check catches.
std::vector<DrawLogLine> ReadLog(const std::string& path) {
    std::vector<DrawLogLine> lines;
    std::ifstream file(path);
    for (std::string text; std::getline(file, text);) {
        DrawLogLine line;
        if (line.Parse(text)) {
            lines.push_back(line);
        } else {
            EXPECT_EQ(text.substr(0, 1), "#") << "not a draw log line: " << text;
        }
    }
    return lines;
}

TEST(SimScreenStandIn, DrawLogFileHoldsTheFrameAndEachCall) {
    TempFolder folder;
    SimScreen screen;
    ASSERT_TRUE(screen.Create(320, 200));
    ASSERT_TRUE(screen.KeepsDrawLog());

    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontA(screen.Device(), 16, 0, FW_BOLD, 1, 0, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial",
                              &font),
              S_OK);
    const std::string picture = Bitmap(8, 4, 200, 30, 40);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(screen.Device(), picture.data(),
                                                static_cast<UINT>(picture.size()), &texture),
              S_OK);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(screen.Device(), &sprite), S_OK);

    // An earlier frame's calls are not this frame's.
    screen.BeginFrame(0xFF000000);
    RECT rect = {1, 2, 3, 4};
    // The length -1 means the text ends at its null.
    font->DrawTextA(nullptr, "gone", -1, &rect, DT_LEFT, 0xFFFFFFFF);
    screen.EndFrame();

    screen.BeginFrame(kBackdrop);
    D3DXMATRIX scale;
    D3DXMATRIX translation;
    D3DXMATRIX transform;
    D3DXMatrixScaling(&scale, 2.5f, 3.0f, 1.0f);
    D3DXMatrixTranslation(&translation, 10.5f, 20.0f, 0.0f);
    // D3DX applies the left matrix first, so the picture is scaled and then moved. With the two
    // swapped, the offset would be scaled as well, and 10.5 would become 26.25.
    D3DXMatrixMultiply(&transform, &scale, &translation);
    ASSERT_EQ(sprite->SetTransform(&transform), S_OK);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    ASSERT_EQ(sprite->Draw(texture, nullptr, nullptr, nullptr, 0x80C81E28), S_OK);
    ASSERT_EQ(sprite->End(), S_OK);
    rect = {40, 50, 200, 80};
    // The log is read back line by line, so the newline in this text must be written in some
    // escaped form, and the backslash must stay distinct from it. The outer spaces show whether
    // the reader trims.
    font->DrawTextA(nullptr, " P1\\ \n", -1, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE,
                    0xFFFFD200);
    screen.EndFrame();

    const std::string path = folder.File("frame.txt");
    ASSERT_TRUE(screen.SaveDrawLog(path)) << screen.Error();
    const std::vector<DrawLogLine> lines = ReadLog(path);
    // One frame line, one sprite and one text. The earlier frame's text would make it four.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].kind, DrawLogLine::Kind::Frame);
    EXPECT_EQ(lines[0].right, 320);
    EXPECT_EQ(lines[0].bottom, 200);
    EXPECT_EQ(lines[0].color, kBackdrop);

    const std::vector<standin::DrawRecord>& records = standin::DrawLog(screen.Device());
    // The device's own records have no frame line, so records[0] belongs to lines[1].
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(lines[1].kind, DrawLogLine::Kind::Sprite);
    EXPECT_EQ(lines[1].left, records[0].left);
    EXPECT_EQ(lines[1].top, records[0].top);
    EXPECT_EQ(lines[1].right, records[0].right);
    EXPECT_EQ(lines[1].bottom, records[0].bottom);
    EXPECT_EQ(lines[1].left, 10.5);
    // The picture is 4 high, scaled by 3 and moved down by 20: 20 + 4 * 3 = 32. This and 10.5 are
    // exact in binary, so plain equality is enough.
    EXPECT_EQ(lines[1].bottom, 32.0);
    EXPECT_EQ(lines[1].color, 0x80C81E28u);
    EXPECT_EQ(lines[1].text, records[0].source);

    EXPECT_EQ(lines[2].kind, DrawLogLine::Kind::Text);
    EXPECT_EQ(lines[2].left, 40);
    EXPECT_EQ(lines[2].top, 50);
    EXPECT_EQ(lines[2].right, 200);
    EXPECT_EQ(lines[2].bottom, 80);
    EXPECT_EQ(lines[2].color, 0xFFFFD200u);
    EXPECT_EQ(lines[2].format, static_cast<uint32_t>(DT_RIGHT | DT_VCENTER | DT_SINGLELINE));
    EXPECT_EQ(lines[2].text, " P1\\ \n");

    // The folder named missing does not exist, and saving must fail with a reason instead of
    // creating it.
    EXPECT_FALSE(screen.SaveDrawLog(folder.File("missing/frame.txt")));
    EXPECT_FALSE(screen.Error().empty());

    // The test owns these three objects and releases them while the screen and its device are
    // still alive, as screen is destroyed only at the end of the scope.
    sprite->Release();
    texture->Release();
    font->Release();
}

} // namespace
