#pragma once

#include <map>
#include <string>

namespace tide::extension {

// The description of one sprite sheet of a hierarchy animation: the image file, its size in
// pixels and its named rectangles (pixels, measured from the image's top-left corner).
// Immutable once read; owned by its entry in TDHierarchiesSpriteSheetCache.
class TDHierarchiesSpriteSheet {
public:
    struct SpriteDef {
        std::string name;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // Reads the sheet file. A missing file gives an empty sheet; malformed XML gives an
    // empty sheet marked malformed, with a log line.
    explicit TDHierarchiesSpriteSheet(const std::string& fileName);
    virtual ~TDHierarchiesSpriteSheet() = default;

    std::string getImageName() const { return m_imageName; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // Copies the named rectangle into out; false (out untouched) when there is none.
    bool getDefinition(const std::string& name, SpriteDef& out) const;
    // The file could be read but was not XML; users treat the sheet as unusable.
    bool isMalformed() const { return m_malformed; }
    size_t getDefinitionCount() const { return m_definitions.size(); }

private:
    std::string m_imageName;
    int m_width = 0;
    int m_height = 0;
    std::map<std::string, SpriteDef> m_definitions;
    bool m_malformed = false;
};

}  // namespace tide::extension
