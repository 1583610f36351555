#pragma once

#include <cstdint>
#include <vector>

#include "native/view_input.h"

namespace native {

// What a view shows when its page's renderer died (it crashed, or was
// killed): a frame of the host's own, of the view's size at ratio, that
// says so and how to get the page back, in place of the page's last frame,
// which would look alive and take no input.
inline constexpr const char* kPageGoneTitle = "This page stopped working.";
inline constexpr const char* kPageGoneHint = "Reload to open it again.";
inline constexpr uint32_t kPageGoneBackground = 0xFFF2F2F2;

struct PageGoneFrame {
    std::vector<uint32_t> pixels;  // ARGB32 premultiplied, width pixels a row
    int width = 0;
    int height = 0;
};

// UI thread only (it lays out text).
PageGoneFrame paintPageGoneFrame(ViewSize size, double devicePixelRatio);

}  // namespace native
