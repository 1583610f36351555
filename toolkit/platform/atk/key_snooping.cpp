/*
 * Keeps one process-wide table of ATK key listeners and translates each toolkit key event into the
 * structure they expect. snoopKey gets the keysym, name and text from keySymOf and the modifier
 * mask from modifiersOf, then calls the listeners in the order they registered. The id returned by
 * addKeySnooper is what removeKeySnooper needs. The table has no lock, so adding, removing and
 * delivering must not run at the same time on different threads.
 */
#include "toolkit/platform/atk/key_snooping.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tk {
namespace {

using Key = KeyEvent::Key;

struct Snooper {
    AtkKeySnoopFunc listener;
    gpointer data;
};

// Built on first use, so a registration during static initialization finds it ready. Ids grow with
// each registration, which makes the map's key order the order of calls.
std::map<guint, Snooper>& snoopers() {
    static std::map<guint, Snooper> all;
    return all;
}

// X's name of a key, as screen readers know keys; its text where it types
// one on a US keyboard.
struct KeySym {
    guint keyval = 0;
    std::string name;
    std::string text;
};

struct NamedKey {
    Key key;
    guint keyval;
    const char* name;
    const char* text;
};

constexpr std::array<NamedKey, 26> kNamedKeys{{
    {Key::backspace, XK_BackSpace, "BackSpace", ""},
    {Key::del, XK_Delete, "Delete", ""},
    {Key::left, XK_Left, "Left", ""},
    {Key::right, XK_Right, "Right", ""},
    {Key::up, XK_Up, "Up", ""},
    {Key::down, XK_Down, "Down", ""},
    {Key::home, XK_Home, "Home", ""},
    {Key::end, XK_End, "End", ""},
    {Key::enter, XK_Return, "Return", ""},
    {Key::escape, XK_Escape, "Escape", ""},
    {Key::tab, XK_Tab, "Tab", ""},
    {Key::space, XK_space, "space", " "},
    {Key::minus, XK_minus, "minus", "-"},
    {Key::equal, XK_equal, "equal", "="},
    {Key::bracketLeft, XK_bracketleft, "bracketleft", "["},
    {Key::bracketRight, XK_bracketright, "bracketright", "]"},
    {Key::backslash, XK_backslash, "backslash", "\\"},
    {Key::semicolon, XK_semicolon, "semicolon", ";"},
    {Key::quote, XK_apostrophe, "apostrophe", "'"},
    {Key::backquote, XK_grave, "grave", "`"},
    {Key::comma, XK_comma, "comma", ","},
    {Key::period, XK_period, "period", "."},
    {Key::slash, XK_slash, "slash", "/"},
    {Key::pageUp, XK_Page_Up, "Page_Up", ""},
    {Key::pageDown, XK_Page_Down, "Page_Down", ""},
    {Key::insert, XK_Insert, "Insert", ""},
}};

// Letters, digits and function keys are computed from their distance to the first of their range,
// which needs both Key and X's keysyms to be consecutive there. Shift+C has offset 2 and gives
// XK_A + 2 and "C"; F3 gives XK_F1 + 2 and "F3".
KeySym keySymOf(const KeyEvent& event) {
    const auto offset = [&](Key first) { return static_cast<int>(event.key) - int(first); };
    if (event.key >= Key::a && event.key <= Key::z) {
        const char letter = char((event.shift ? 'A' : 'a') + offset(Key::a));
        const std::string text(1, letter);
        return {guint((event.shift ? XK_A : XK_a) + offset(Key::a)), text, text};
    }
    if (event.key >= Key::digit0 && event.key <= Key::digit9) {
        const std::string text(1, char('0' + offset(Key::digit0)));
        return {guint(XK_0 + offset(Key::digit0)), text, text};
    }
    if (event.key >= Key::f1 && event.key <= Key::f12) {
        return {guint(XK_F1 + offset(Key::f1)), "F" + std::to_string(offset(Key::f1) + 1), ""};
    }
    // X has a keysym of its own for Shift+Tab. This test must precede the table, where Key::tab
    // would match as plain Tab.
    if (event.key == Key::tab && event.shift) {
        return {XK_ISO_Left_Tab, "ISO_Left_Tab", ""};
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == event.key) {
            return {named.keyval, named.name, named.text};
        }
    }
    // A key found nowhere has keyval 0 and empty strings; snoopKey still delivers it.
    return {};
}

guint modifiersOf(const KeyEvent& event) {
    return (event.shift ? ShiftMask : 0) | (event.ctrl ? ControlMask : 0) |
           (event.alt ? Mod1Mask : 0) | (event.meta ? Mod4Mask : 0);
}

}  // namespace

guint addKeySnooper(AtkKeySnoopFunc listener, gpointer data) {
    static guint lastId = 0;
    // Incrementing first makes 1 the first id, and removing a listener does not free its id for
    // the next one.
    snoopers()[++lastId] = {listener, data};
    return lastId;
}

void removeKeySnooper(guint id) {
    snoopers().erase(id);
}

bool snoopKey(const KeyEvent& event) {
    if (snoopers().empty()) {
        return false;
    }
    const KeySym sym = keySymOf(event);
    // A key that types nothing (or with Ctrl) goes by its name, as in other
    // toolkits.
    const bool types = !sym.text.empty() && !event.ctrl;
    // The listeners get a pointer into this string, so it has to live until the last call returns.
    // A plain A gives "a" with length 1, Ctrl+A gives "a" with length 0, and the left arrow gives
    // "Left" with length 0.
    std::string string = types ? sym.text : sym.name;
    AtkKeyEventStruct atkEvent{
        .type = event.kind == KeyEvent::Kind::up ? ATK_KEY_EVENT_RELEASE : ATK_KEY_EVENT_PRESS,
        .state = modifiersOf(event),
        .keyval = sym.keyval,
        .length = types ? gint(sym.text.size()) : 0,
        .string = string.data(),
        .keycode = 0,  // the window tells no hardware codes
        .timestamp = guint32(g_get_monotonic_time() / 1000),
    };
    // A copy: a listener may remove itself or others.
    std::vector<Snooper> listeners;
    for (const auto& [id, snooper] : snoopers()) {
        listeners.push_back(snooper);
    }
    bool taken = false;
    for (const Snooper& snooper : listeners) {
        // The call stands left of the || so that a listener runs even after an earlier one took
        // the key; the other way round it would be skipped.
        taken = snooper.listener(&atkEvent, snooper.data) != 0 || taken;
    }
    return taken;
}

}  // namespace tk
