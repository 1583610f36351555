/*
 * Paints a notice into a pixel buffer of its own: the buffer is sized and filled with the
 * background, then two centred lines of text are drawn over it.
 */
#include "native/page_gone_frame.h"

#include <cmath>

#include "toolkit/painting/cairo_canvas.h"
#include "toolkit/painting/text_layout.h"

namespace native {

PageGoneFrame paintPageGoneFrame(ViewSize size, double devicePixelRatio) {
    // Limited before anything else, so that the buffer and the text layout work from the same
    // size.
    size = fitFrameLimit(size, devicePixelRatio);
    PageGoneFrame frame;
    frame.width = int(std::lround(size.width * devicePixelRatio));
    frame.height = int(std::lround(size.height * devicePixelRatio));
    frame.pixels.assign(size_t(frame.width) * size_t(frame.height), kPageGoneBackground);
    {
        // The canvas draws into frame.pixels, so its scope ends before the frame is returned.
        tk::CairoCanvas canvas(frame.pixels.data(), frame.width, frame.height, frame.width,
                               devicePixelRatio);
        tk::TextStyle title;
        title.fontSize = 20;
        title.fontWeight = tk::FontWeight::bold;
        title.color = tk::Color(0xFF303030);
        tk::TextStyle hint;
        hint.fontSize = 14;
        hint.color = tk::Color(0xFF505050);
        const tk::TextLayout lines[] = {
            tk::TextLayout(kPageGoneTitle, title, {.maxWidth = size.width - 20.0}),
            tk::TextLayout(kPageGoneHint, hint, {.maxWidth = size.width - 20.0}),
        };
        // In logical pixels: a view 400 high starts its title at 170.
        double y = size.height / 2.0 - 30;
        for (const tk::TextLayout& line : lines) {
            canvas.drawText(line, {(size.width - line.size().width) / 2, y});
            y += line.size().height + 10;
        }
        canvas.flush();
    }
    return frame;
}

}  // namespace native
