/*
 * Searches a log of recorded draw calls and builds matching test resources. Texts are found by
 * their exact string or font face, sprites by the file name at the end of their source path.
 * Results keep the order of drawing, and those returned as DrawRecord pointers point into the
 * caller's log, so it must outlive them and stay unchanged. ListColour and ColourList use the same
 * formula, so a colour written to a resource text can be recognised in the log.
 */
#include "DrawLogQueries.h"

using standin::DrawRecord;

// Returns the first match in drawing order, or null when the text was not drawn; later draws of
// the same text are not reported.
const DrawRecord* TextOf(const std::vector<DrawRecord>& log, const std::string& text) {
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Text && record.text == text) {
            return &record;
        }
    }
    return nullptr;
}

const DrawRecord* SpriteOf(const std::vector<DrawRecord>& log, const std::string& file) {
    // The leading slash makes the whole file name match: cell.bmp finds images/cell.bmp but not
    // images/supercell.bmp.
    const std::string ending = "/" + file;
    for (const DrawRecord& record : log) {
        // The length test has to come first, since the subtraction after it would wrap around for
        // a source shorter than the ending.
        if (record.kind == DrawRecord::Kind::Sprite && record.source.size() >= ending.size() &&
            record.source.compare(record.source.size() - ending.size(), ending.size(), ending) ==
                0) {
            return &record;
        }
    }
    return nullptr;
}

// One name per sprite drawn, repeats included, so a test can compare both the order and the number
// of draws.
std::vector<std::string> SpriteFiles(const std::vector<DrawRecord>& log) {
    std::vector<std::string> files;
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Sprite) {
            // Accepts either separator, so a\b/main.bmp gives main.bmp. A source without any
            // separator is kept whole.
            const std::size_t slash = record.source.find_last_of("/\\");
            files.push_back(slash == std::string::npos ? record.source
                                                       : record.source.substr(slash + 1));
        }
    }
    return files;
}

D3DCOLOR ListColour(int n) {
    // Opaque, with red n, green 2n and blue 3n: entry 2 is 0xFF020406. This holds for n from 0 to
    // 85, where blue reaches 255; above that blue spills into the green bits.
    return 0xFF000000u | static_cast<D3DCOLOR>(n) << 16 | static_cast<D3DCOLOR>(2 * n) << 8 |
           static_cast<D3DCOLOR>(3 * n);
}

std::string ColourList(int count) {
    std::string text = "[Color List]\ncount=" + std::to_string(count) + "\n";
    // Entries are numbered from 1, matching the n of ListColour. A count of 0 leaves just the
    // heading and the count line.
    for (int n = 1; n <= count; ++n) {
        const std::string prefix = "color." + std::to_string(n);
        text += prefix + ".r=" + std::to_string(n) + "\n" + prefix + ".g=" + std::to_string(2 * n) +
                "\n" + prefix + ".b=" + std::to_string(3 * n) + "\n";
    }
    return text;
}

std::string CuttingLineGapResources() {
    std::string text = "[Font List]\ncount=5\nfont.1.name=Arial\nfont.2.name=Courier\n"
                       "font.3.name=Verdana\nfont.4.name=Tahoma\nfont.5.name=Georgia\n";
    text += ColourList(6);
    return text + "[Image List]\ncount=2\nimage.1.src=main.bmp\nimage.2.src=cell.bmp\n";
}

// Uses the same name rule as SpriteOf but collects each match, and is empty when there is none.
std::vector<const standin::DrawRecord*> SpritesOf(const std::vector<standin::DrawRecord>& log,
                                                  const std::string& file) {
    const std::string ending = "/" + file;
    std::vector<const standin::DrawRecord*> sprites;
    for (const standin::DrawRecord& record : log) {
        if (record.kind == standin::DrawRecord::Kind::Sprite &&
            record.source.size() >= ending.size() &&
            record.source.compare(record.source.size() - ending.size(), ending.size(), ending) ==
                0) {
            sprites.push_back(&record);
        }
    }
    return sprites;
}

// Both ends are included: 3 and 5 give "3", "4", "5". The list is empty when first is greater than
// last.
std::vector<std::string> Numbers(int first, int last) {
    std::vector<std::string> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(std::to_string(n));
    }
    return numbers;
}

std::vector<const DrawRecord*> TextsIn(const std::vector<DrawRecord>& log,
                                       const std::string& face) {
    std::vector<const DrawRecord*> texts;
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Text && record.fontFace == face) {
            texts.push_back(&record);
        }
    }
    return texts;
}

std::vector<std::string> StringsIn(const std::vector<DrawRecord>& log, const std::string& face) {
    std::vector<std::string> strings;
    for (const DrawRecord* record : TextsIn(log, face)) {
        strings.push_back(record->text);
    }
    return strings;
}
