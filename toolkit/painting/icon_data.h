#pragma once

#include <cstdint>
#include <string>

namespace tk {

// A glyph of an icon font.
struct IconData {
    uint32_t codePoint = 0;
    std::string fontFamily = "Material Icons";

    bool operator==(const IconData&) const = default;
};

namespace icons {
inline const IconData webAsset{0xE069};
inline const IconData refresh{0xE5D5};
inline const IconData folder{0xE2C7};
inline const IconData file{0xE24D};  // insert_drive_file
}  // namespace icons

}  // namespace tk
