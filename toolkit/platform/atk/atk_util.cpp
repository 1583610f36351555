/*
 * Fills in the AtkUtil class for the toolkit and passes key events to the listeners registered
 * through it. installAtkUtil puts the functions into the class once, and ATK calls them from then
 * on to add and remove listeners or to ask for the root. Listeners live in process-wide
 * registries, one per entry type, under ids that the add functions return. snoopKey translates a
 * toolkit key event into ATK's form with keySymOf and modifiersOf and offers it to the registered
 * key listeners.
 */
#include "toolkit/platform/atk/atk_util.h"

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

// What ATK added, by the ids it was given.
template <typename Entry>
struct Registry {
    std::map<guint, Entry> entries;
    guint lastId = 0;

    guint add(Entry entry) {
        // Increments first, so the first id is 1 and 0 stays free to mean failure. Removing an
        // entry does not make its id available again.
        entries[++lastId] = entry;
        return lastId;
    }
};

template <typename Entry>
Registry<Entry>& registry() {
    // One static per Entry type, so event listeners and key snoopers number their ids
    // independently.
    static Registry<Entry> all;
    return all;
}

struct EventListener {
    guint signal;
    gulong hook;
};

// Splits "toolkit:Type:signal" and ignores the first part. The result is 0 when there are fewer
// than three parts, when no type of that name is registered yet, or when the type has no such
// signal.
guint addGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
    gchar** parts = g_strsplit(eventType, ":", 3);
    guint id = 0;
    if (g_strv_length(parts) == 3) {
        const GType type = g_type_from_name(parts[1]);
        const guint signal = type == 0 ? 0 : g_signal_lookup(parts[2], type);
        if (signal != 0) {
            // Detail 0 makes the hook run for any detail, so a hook on children-changed sees both
            // its add and its remove form.
            id = registry<EventListener>().add(
                {signal, g_signal_add_emission_hook(signal, 0, listener, nullptr, nullptr)});
        }
    }
    g_strfreev(parts);
    return id;
}

void removeGlobalEventListener(guint id) {
    auto& entries = registry<EventListener>().entries;
    const auto found = entries.find(id);
    // An unknown id, 0 included, is ignored. The signal is stored beside the hook because GLib
    // needs both to remove it.
    if (found != entries.end()) {
        g_signal_remove_emission_hook(found->second.signal, found->second.hook);
        entries.erase(found);
    }
}

struct Snooper {
    AtkKeySnoopFunc listener;
    gpointer data;
};

guint addKeySnooper(AtkKeySnoopFunc listener, gpointer data) {
    return registry<Snooper>().add({listener, data});
}

void removeKeySnooper(guint id) {
    registry<Snooper>().entries.erase(id);
}

// Set by installAtkUtil before rootObject is put into the class, so rootObject can call it without
// a test.
AtkObject* (*theRoot)() = nullptr;

AtkObject* rootObject() {
    return theRoot();
}

const gchar* toolkitName() {
    return "tk";
}

const gchar* toolkitVersion() {
    return "1.0";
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

// Letters, digits and function keys are computed by their distance from the first of their range,
// which needs Key to list each range without gaps, in order. Shift with c has offset 2, giving
// XK_C and "C"; f5 has offset 4, giving XK_F5 and "F5". A key found nowhere gives keyval 0 and
// empty strings.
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
    // Has to come before the table, whose tab entry would match and give XK_Tab.
    if (event.key == Key::tab && event.shift) {
        return {XK_ISO_Left_Tab, "ISO_Left_Tab", ""};
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == event.key) {
            return {named.keyval, named.name, named.text};
        }
    }
    return {};
}

guint modifiersOf(const KeyEvent& event) {
    return (event.shift ? ShiftMask : 0) | (event.ctrl ? ControlMask : 0) |
           (event.alt ? Mod1Mask : 0) | (event.meta ? Mod4Mask : 0);
}

}  // namespace

void installAtkUtil(AtkObject* (*root)()) {
    // Replaced on each call, whereas the static below fills the class once.
    theRoot = root;
    static const bool installed = [] {
        auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
        util->add_global_event_listener = addGlobalEventListener;
        util->remove_global_event_listener = removeGlobalEventListener;
        util->add_key_event_listener = addKeySnooper;
        util->remove_key_event_listener = removeKeySnooper;
        util->get_root = rootObject;
        util->get_toolkit_name = toolkitName;
        util->get_toolkit_version = toolkitVersion;
        return true;
    }();
    (void)installed;
}

bool snoopKey(const KeyEvent& event) {
    // Spares the translation when nobody listens.
    if (registry<Snooper>().entries.empty()) {
        return false;
    }
    const KeySym sym = keySymOf(event);
    // A key that types nothing (or with Ctrl) goes by its name, as in other
    // toolkits.
    const bool types = !sym.text.empty() && !event.ctrl;
    // Ctrl with c sends the name "c" with length 0, while c alone sends the text "c" with length
    // 1. The variable must outlive the calls below, because atkEvent points into it.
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
    for (const auto& [id, snooper] : registry<Snooper>().entries) {
        listeners.push_back(snooper);
    }
    bool taken = false;
    for (const Snooper& snooper : listeners) {
        // The listener call stands left of the || so that later listeners hear the key even after
        // one has taken it.
        taken = snooper.listener(&atkEvent, snooper.data) != 0 || taken;
    }
    return taken;
}

}  // namespace tk
