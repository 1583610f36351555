#include "toolkit/painting/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <thread>
#include <unordered_map>

#include "toolkit/core/errors.h"
#include "toolkit/painting/text_layout_impl.h"

namespace tk {
namespace {

struct LineKey {
    std::string text;
    std::string fontFamily;
    double fontSize;
    FontWeight fontWeight;
    double maxWidth;  // kInfinity: no limit, no ellipsis
    int maxLines = 1;  // 0: as many as the text needs

    bool operator==(const LineKey&) const = default;
};

struct LineKeyHash {
    size_t operator()(const LineKey& key) const {
        size_t hash = std::hash<std::string>()(key.text);
        for (size_t part :
             {std::hash<std::string>()(key.fontFamily), std::hash<double>()(key.fontSize),
              size_t(key.fontWeight), std::hash<double>()(key.maxWidth), size_t(key.maxLines)}) {
            hash ^= part + 0x9e3779b97f4a7c15 + (hash << 6) + (hash >> 2);
        }
        return hash;
    }
};

double fromPango(int units) {
    return double(units) / PANGO_SCALE;
}

// The one Pango context that every layout is made in, and the lines shaped
// lately. Shaping is most of the cost of a layout, and widgets rebuild their
// labels with the same text frame after frame.
class TextEngine {
public:
    static TextEngine& instance() {
        // Never destroyed: layouts held by static objects may outlive it otherwise.
        static TextEngine* engine = new TextEngine;
        return *engine;
    }

    std::shared_ptr<const ShapedLine> line(const LineKey& key) {
        if (auto found = _recent.find(key); found != _recent.end())
            return found->second;
        auto older = _older.find(key);
        std::shared_ptr<const ShapedLine> line = older != _older.end() ? older->second : shape(key);
        if (_recent.size() >= kGeneration) {
            _older = std::move(_recent);
            _recent.clear();
        }
        _recent.emplace(key, line);
        return line;
    }

private:
    // Two generations approximate least-recently-used eviction: a line asked
    // for within the last kGeneration misses of the recent map survives. A
    // frame of a big workspace asks for about 600 lines (400 panels); when a
    // frame asks for more than a generation holds, every frame shapes its
    // lines again.
    static constexpr size_t kGeneration = 1024;

    TextEngine()
        : _fontMap(pango_cairo_font_map_new()), _context(pango_font_map_create_context(_fontMap)) {
        cairo_font_options_t* options = cairo_font_options_create();
        // Grey anti-aliasing because text lands on any background, scaled or
        // blurred, where subpixel colour fringes would show. Hinted metrics
        // give whole-pixel advances, so labels measure alike at every scale.
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(_context, options);
        cairo_font_options_destroy(options);
    }

    std::shared_ptr<const ShapedLine> shape(const LineKey& key) const {
        auto shaped = std::make_shared<ShapedLine>();
        shaped->layout.reset(pango_layout_new(_context));
        PangoLayout* layout = shaped->layout.get();

        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, key.fontFamily.c_str());
        pango_font_description_set_absolute_size(font, key.fontSize * PANGO_SCALE);
        pango_font_description_set_weight(font, PangoWeight(int(key.fontWeight)));
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);

        if (key.maxLines == 1) {
            pango_layout_set_single_paragraph_mode(layout, true);
        }
        if (key.maxWidth < kInfinity) {
            pango_layout_set_width(layout, int(std::lround(key.maxWidth * PANGO_SCALE)));
            if (key.maxLines != 1) {
                pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            }
            // A negative height counts lines; without an ellipsis Pango
            // shows every line.
            if (key.maxLines > 0) {
                pango_layout_set_height(layout, -key.maxLines);
                pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            }
        }
        pango_layout_set_text(layout, key.text.data(), int(key.text.size()));

        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        LineMetrics& metrics = shaped->metrics;
        metrics.size = {fromPango(logical.width), fromPango(logical.height)};
        if (key.maxLines != 1) {
            // Wrapped lines measure the width they were given; the paragraph
            // is as wide as its widest line.
            int widest = 0;
            for (GSList* line = pango_layout_get_lines_readonly(layout); line != nullptr;
                 line = line->next) {
                PangoRectangle lineLogical;
                pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(line->data), nullptr,
                                              &lineLogical);
                widest = std::max(widest, lineLogical.width);
            }
            metrics.size.width = fromPango(widest);
        }
        metrics.baseline = fromPango(pango_layout_get_baseline(layout));
        metrics.ellipsized = pango_layout_is_ellipsized(layout);
        metrics.ink = Rect::fromLTWH(fromPango(ink.x), fromPango(ink.y), fromPango(ink.width),
                                     fromPango(ink.height));
        return shaped;
    }

    PangoFontMap* _fontMap;
    PangoContext* _context;
    std::unordered_map<LineKey, std::shared_ptr<const ShapedLine>, LineKeyHash> _recent, _older;
};

// The fonts that preloadFonts loads on its own thread. Only the UI thread
// touches this object; the loading thread is the only user of the engine
// until the UI thread joins it.
class FontPreload {
public:
    ~FontPreload() { finish(); }

    void start(std::vector<LineKey> samples) {
        if (_engineInUse || _thread.joinable()) {
            return;
        }
        _thread = std::thread([samples = std::move(samples)] {
            for (const LineKey& sample : samples) {
                TextEngine::instance().line(sample);
            }
        });
    }

    // The engine, once no other thread uses it.
    TextEngine& engine() {
        finish();
        _engineInUse = true;
        return TextEngine::instance();
    }

private:
    void finish() {
        if (_thread.joinable()) {
            _thread.join();
        }
    }

    std::thread _thread;
    bool _engineInUse = false;
};

FontPreload& fontPreload() {
    static FontPreload preload;
    return preload;
}

TextStyle resolvedStyle(const TextStyle& style) {
    TextStyle resolved = defaultTextStyle().merge(style);
    if (!(*resolved.fontSize > 0) || !std::isfinite(*resolved.fontSize)) {
        throw ArgumentError("Font size must be a positive number");
    }
    return resolved;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

}  // namespace

std::string toValidUtf8(std::string_view text) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        return std::string(text);
    }
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

TextStyle defaultTextStyle() {
    return {.inherit = false,
            .color = colors::black,
            .fontSize = 14.0,
            .fontFamily = "DejaVu Sans",
            .fontWeight = FontWeight::normal};
}

void preloadFonts(std::vector<TextStyle> styles) {
    // Lower-case letters and digits: every text face has them, and so has
    // the icon font, whose ligatures are spelt with them; characters a face
    // lacks would send fontconfig through every font on the system.
    constexpr const char* kSample = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<LineKey> samples;
    for (const TextStyle& style : styles) {
        const TextStyle resolved = resolvedStyle(style);
        samples.push_back(
            {kSample, *resolved.fontFamily, *resolved.fontSize, *resolved.fontWeight, kInfinity});
    }
    fontPreload().start(std::move(samples));
}

TextLayout::TextLayout(std::string text, const TextStyle& style, Options options)
    : _impl(std::make_unique<Impl>()) {
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        throw ArgumentError("Text must be valid UTF-8 without NUL characters");
    }
    TextStyle resolved = resolvedStyle(style);
    if (options.maxWidth && !(*options.maxWidth >= 0)) {
        throw ArgumentError("Max width must not be negative");
    }
    if (options.maxLines && *options.maxLines < 1) {
        throw ArgumentError("Max lines must be positive");
    }
    // Without an ellipsis a one-line layout has nothing to do with a limit:
    // the text stays whole and whoever paints it clips it. A limit too large
    // for Pango's units is no limit.
    const bool multiLine = options.maxLines != 1;
    const bool limited = (options.ellipsis || multiLine) && options.maxWidth &&
                         *options.maxWidth * PANGO_SCALE < double(INT_MAX);
    _impl->text = std::move(text);
    _impl->style = std::move(resolved);
    _impl->maxWidth = limited ? *options.maxWidth : kInfinity;
    _impl->maxLines = options.maxLines.value_or(0);
    _impl->metrics = shapedLine(*this)->metrics;
}

TextLayout::TextLayout(std::string text, const TextStyle& style)
    : TextLayout(std::move(text), style, Options{}) {}

std::shared_ptr<const ShapedLine> shapedLine(const TextLayout& layout) {
    const TextLayout::Impl& impl = layout.impl();
    return fontPreload().engine().line({impl.text, *impl.style.fontFamily, *impl.style.fontSize,
                                        *impl.style.fontWeight, impl.maxWidth, impl.maxLines});
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

const std::string& TextLayout::text() const {
    return _impl->text;
}
const TextStyle& TextLayout::style() const {
    return _impl->style;
}
Size TextLayout::size() const {
    return _impl->metrics.size;
}
double TextLayout::baseline() const {
    return _impl->metrics.baseline;
}
bool TextLayout::isEllipsized() const {
    return _impl->metrics.ellipsized;
}
Rect TextLayout::inkRect() const {
    return _impl->metrics.ink;
}

double TextLayout::caretX(size_t index) const {
    const std::string& text = _impl->text;
    if (index > text.size())
        throw RangeError(int64_t(index), int64_t(text.size()) + 1, "index");
    if (index < text.size() && isContinuationByte(text[index])) {
        throw ArgumentError("Index " + std::to_string(index) + " is inside a UTF-8 character");
    }
    PangoRectangle strong;
    pango_layout_get_cursor_pos(shapedLine(*this)->layout.get(), int(index), &strong, nullptr);
    return fromPango(strong.x);
}

size_t TextLayout::indexForX(double x) const {
    const std::string& text = _impl->text;
    int index = 0;
    int trailing = 0;
    // Pango clamps x to the line; fmin/fmax keep the conversion in range (NaN included).
    const double clamped = std::fmin(std::fmax(x, -1.0), size().width + 1);
    pango_layout_xy_to_index(shapedLine(*this)->layout.get(),
                             int(std::lround(clamped * PANGO_SCALE)), 0, &index, &trailing);
    // trailing counts the characters of the grapheme when x is past its middle.
    const char* position = text.data() + index;
    for (; trailing > 0 && position < text.data() + text.size(); --trailing) {
        position = g_utf8_next_char(position);
    }
    return size_t(position - text.data());
}

}  // namespace tk
