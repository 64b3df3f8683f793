#pragma once
// Finding what a widget drew in the Direct3D stand-in's draw log, and the resources the
// widget tests load: colour n of a list is (n, 2n, 3n), so a drawn colour names its id.

#include <string>
#include <vector>

#include "d3d9/StandInDevice.h"

// The first text drawn with this string, or null.
const standin::DrawRecord* TextOf(const std::vector<standin::DrawRecord>& log,
                                  const std::string& text);
// The first sprite drawn from a picture file of this name, or null.
const standin::DrawRecord* SpriteOf(const std::vector<standin::DrawRecord>& log,
                                    const std::string& file);
// Every text drawn in this font face, in order, and their strings.
std::vector<const standin::DrawRecord*> TextsIn(const std::vector<standin::DrawRecord>& log,
                                                const std::string& face);
std::vector<std::string> StringsIn(const std::vector<standin::DrawRecord>& log,
                                   const std::string& face);
// Every sprite drawn from a picture file of this name, in order.
std::vector<const standin::DrawRecord*> SpritesOf(const std::vector<standin::DrawRecord>& log,
                                                  const std::string& file);
// The file names of every sprite drawn, in order (after the last '/' or '\\').
std::vector<std::string> SpriteFiles(const std::vector<standin::DrawRecord>& log);

// "first" to "last" as texts: the places a list of rows shows.
std::vector<std::string> Numbers(int first, int last);

// Colour n (counted from 1, as in the file) as the stand-in receives it.
D3DCOLOR ListColour(int n);
// A [Color List] of count colours, colour n being ListColour(n).
std::string ColourList(int count);
// The CuttingLineGap board's resources. Fonts by element: 1 Place (Arial), 2 FirstAllCat
// (Courier), 3 FirstInCat (Verdana), 4 DriverName (Tahoma), 5 Data (Georgia); six
// colours; pictures main.bmp and cell.bmp.
std::string CuttingLineGapResources();
