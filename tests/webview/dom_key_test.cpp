/*
 * Checks the translation of toolkit key events into the key, code, virtual key and modifiers that
 * a page receives. One test compares whole events, flattened to a line of text, with a table of
 * examples; the other walks the range of keys and looks for gaps and duplicates.
 */
#include "webview/dom_key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace webview {
namespace {

using Key = tk::KeyEvent::Key;
using Kind = tk::KeyEvent::Kind;

// Flattens the result so that one string comparison covers the five fields, and a missing event
// compares as "nothing".
std::string describe(const std::optional<DomKeyEvent>& dom) {
    if (!dom) {
        return "nothing";
    }
    return std::string(dom->isDown ? "down" : "up") + " key=" + dom->key + " code=" + dom->code +
           " vk=" + std::to_string(dom->windowsVirtualKeyCode) +
           " modifiers=" + std::to_string(dom->modifiers);
}

TEST(DomKeyTest, KeysReachThePageAsOnAUsKeyboard) {
    struct Case {
        tk::KeyEvent event;
        std::string expected;
    };
    // Modifiers add up as bits: ctrl gives 2, shift 8, alt with meta 5. Shift also changes the
    // key, as in "Z" or "!", but never the code. A repeat counts as down. For the space bar the
    // key is itself a space, hence the two spaces before "code".
    const std::vector<Case> cases = {
        {{.key = Key::a}, "down key=a code=KeyA vk=65 modifiers=0"},
        {{.key = Key::z, .shift = true}, "down key=Z code=KeyZ vk=90 modifiers=8"},
        {{.key = Key::a, .ctrl = true}, "down key=a code=KeyA vk=65 modifiers=2"},
        {{.kind = Kind::up, .key = Key::v, .ctrl = true}, "up key=v code=KeyV vk=86 modifiers=2"},
        {{.kind = Kind::repeat, .key = Key::backspace},
         "down key=Backspace code=Backspace vk=8 modifiers=0"},
        {{.key = Key::enter}, "down key=Enter code=Enter vk=13 modifiers=0"},
        {{.key = Key::left, .shift = true}, "down key=ArrowLeft code=ArrowLeft vk=37 modifiers=8"},
        {{.key = Key::del}, "down key=Delete code=Delete vk=46 modifiers=0"},
        {{.key = Key::space, .alt = true, .meta = true}, "down key=  code=Space vk=32 modifiers=5"},
        {{.key = Key::digit0}, "down key=0 code=Digit0 vk=48 modifiers=0"},
        {{.key = Key::digit1, .shift = true}, "down key=! code=Digit1 vk=49 modifiers=8"},
        {{.key = Key::minus, .ctrl = true}, "down key=- code=Minus vk=189 modifiers=2"},
        {{.key = Key::quote, .shift = true}, "down key=\" code=Quote vk=222 modifiers=8"},
        {{.key = Key::backslash}, "down key=\\ code=Backslash vk=220 modifiers=0"},
        {{.key = Key::pageDown}, "down key=PageDown code=PageDown vk=34 modifiers=0"},
        {{.key = Key::f1}, "down key=F1 code=F1 vk=112 modifiers=0"},
        {{.key = Key::f12}, "down key=F12 code=F12 vk=123 modifiers=0"},
        {{.key = Key::unknown, .ctrl = true}, "nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(domKeyEventFor(c.event)), c.expected) << tk::toString(c.event.key);
    }
}

TEST(DomKeyTest, EveryKeyButUnknownHasItsOwnCodeAndVirtualKey) {
    std::set<std::string> codes;
    std::set<int64_t> virtualKeys;
    // Relies on the enumerators from backspace to f12 being consecutive; a key placed outside that
    // range is not visited.
    for (int i = static_cast<int>(Key::backspace); i <= static_cast<int>(Key::f12); ++i) {
        const auto dom = domKeyEventFor({.key = static_cast<Key>(i)});
        // Stops the test here, since the lines below dereference the result.
        ASSERT_TRUE(dom) << tk::toString(static_cast<Key>(i));
        EXPECT_FALSE(dom->key.empty()) << tk::toString(static_cast<Key>(i));
        codes.insert(dom->code);
        virtualKeys.insert(dom->windowsVirtualKeyCode);
    }
    // The loop makes f12 - backspace + 1 insertions, which equals the value of f12 when backspace
    // is 1. The sets drop duplicates, so two keys sharing a code or virtual key leave a set too
    // small.
    const size_t known = static_cast<size_t>(Key::f12);
    EXPECT_EQ(codes.size(), known);
    EXPECT_EQ(virtualKeys.size(), known);
}

}  // namespace
}  // namespace webview
