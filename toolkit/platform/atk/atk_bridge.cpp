/*
 * Mirrors the semantics tree into ATK objects and reports what changes. The constructor describes
 * the whole tree as one large update and runs it through _apply; later updates arrive there from
 * the tree's listener. _mirrors keeps, by node id, the ATK object and the node as it was last
 * recorded, and queries about nodes are answered from that copy, not from the live tree. Actions
 * and focus requests go the other way, straight to the tree. theRoot and theBridge are shared by
 * the process, set during construction and cleared by _forgetAll.
 */
#include "toolkit/platform/atk/atk_bridge.h"

#include <atk-bridge.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <utility>

#include "toolkit/core/errors.h"
#include "toolkit/platform/atk/atk_util.h"
#include "toolkit/widgets/binding.h"

namespace tk {
namespace {

// The application object stands above the window's node.
constexpr int kApplicationId = INT_MIN;

// Set while a bridge runs; the constructor tests it to refuse a second one.
AtkBridge* theBridge = nullptr;
// Kept apart from theBridge because root, a plain function without a bridge argument, must reach
// the application object. It is borrowed from _application and null when no bridge runs.
AtkObject* theRoot = nullptr;

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a role is added. A value outside the cases becomes ATK_ROLE_UNKNOWN.
AtkRole atkRoleOf(SemanticsRole role) {
    switch (role) {
        case SemanticsRole::window:
            return ATK_ROLE_FRAME;
        case SemanticsRole::label:
            return ATK_ROLE_LABEL;
        case SemanticsRole::button:
            return ATK_ROLE_PUSH_BUTTON;
        case SemanticsRole::entry:
            return ATK_ROLE_ENTRY;
        case SemanticsRole::pageTabList:
            return ATK_ROLE_PAGE_TAB_LIST;
        case SemanticsRole::pageTab:
            return ATK_ROLE_PAGE_TAB;
        case SemanticsRole::progressBar:
            return ATK_ROLE_PROGRESS_BAR;
        case SemanticsRole::dialog:
            return ATK_ROLE_DIALOG;
        case SemanticsRole::documentFrame:
            return ATK_ROLE_DOCUMENT_FRAME;
    }
    return ATK_ROLE_UNKNOWN;
}

// The application object, which stands for the process on the bus.
AtkObject* root() {
    return theRoot;
}

// The states a node's update may flip, with how each is read.
using StateOf = bool (*)(const SemanticsProperties&);
// These readings have to match those in refStateSet, or a change signal would contradict what a
// client then reads. A selected value going from unset to true flips both SELECTED and SELECTABLE;
// from unset to false it flips SELECTABLE alone. FOCUSED is absent because _moveFocus reports it.
constexpr std::array<std::pair<AtkStateType, StateOf>, 4> kFlippingStates{{
    {ATK_STATE_ENABLED, [](const SemanticsProperties& p) { return p.enabled; }},
    {ATK_STATE_SENSITIVE, [](const SemanticsProperties& p) { return p.enabled; }},
    {ATK_STATE_SELECTED, [](const SemanticsProperties& p) { return p.selected.value_or(false); }},
    {ATK_STATE_SELECTABLE, [](const SemanticsProperties& p) { return p.selected.has_value(); }},
}};

// What changed from one text to the other, in characters as ATK counts
// them: at offset, removed gave way to inserted.
struct TextEdit {
    glong offset = 0;
    std::u32string removed;
    std::u32string inserted;
};

// One element per character, so that indexes into the result are ATK offsets. The fast conversion
// does not validate, so text must be valid UTF-8.
std::u32string charactersOf(const std::string& text) {
    glong count = 0;
    gunichar* characters = g_utf8_to_ucs4_fast(text.c_str(), glong(text.size()), &count);
    std::u32string result(reinterpret_cast<const char32_t*>(characters), size_t(count));
    g_free(characters);
    return result;
}

std::string utf8Of(const std::u32string& characters) {
    gchar* text = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(characters.data()),
                                 glong(characters.size()), nullptr, nullptr, nullptr);
    // The conversion gives null for characters it cannot encode; that becomes an empty string.
    std::string result = text == nullptr ? "" : text;
    g_free(text);
    return result;
}

// Strips the common start, then the common end, and what is left in the middle is the edit. From
// "cart" to "cat" the prefix is 2 and the suffix 1, which leaves "r" removed at offset 2 and
// nothing inserted.
TextEdit editBetween(const std::string& before, const std::string& after) {
    const std::u32string from = charactersOf(before);
    const std::u32string to = charactersOf(after);
    size_t prefix = 0;
    while (prefix < from.size() && prefix < to.size() && from[prefix] == to[prefix]) {
        ++prefix;
    }
    size_t suffix = 0;
    // The suffix may not reach into the prefix, or a repeated character would be counted twice and
    // the lengths below would wrap around. From "aa" to "a" the prefix is 1, no room is left for a
    // suffix, and one "a" is removed at offset 1.
    while (suffix < from.size() - prefix && suffix < to.size() - prefix &&
           from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix]) {
        ++suffix;
    }
    return {glong(prefix), from.substr(prefix, from.size() - prefix - suffix),
            to.substr(prefix, to.size() - prefix - suffix)};
}

void emitTextChange(AtkObject* object, const std::string& before, const std::string& after) {
    const TextEdit edit = editBetween(before, after);
    const auto emit = [&](const char* signal, const std::u32string& characters) {
        if (!characters.empty()) {
            g_signal_emit_by_name(object, signal, gint(edit.offset), gint(characters.size()),
                                  utf8Of(characters).c_str());
        }
    };
    // Removal goes first because the insertion's offset refers to the text without the removed
    // part. An empty side sends no signal.
    emit("text-remove", edit.removed);
    emit("text-insert", edit.inserted);
}

}  // namespace

AtkBridge::AtkBridge(SemanticsTree& tree, EventLoop& loop, Options options)
    : _tree(tree), _options(std::move(options)), _glib(loop) {
    if (theBridge != nullptr) {
        throw StateError("An accessibility bridge is running already.");
    }
    installAtkUtil(root);
    _application = makeAccessibleObject(*this, kApplicationId);
    atk_object_set_role(_application, ATK_ROLE_APPLICATION);
    atk_object_set_name(_application, _options.applicationName.c_str());
    SemanticsUpdate everything;
    // Walks the tree depth first with an explicit stack. Children are pushed in reverse so that
    // the first one is popped first: for a window with children 1 and 2 the order is window, 1 and
    // its descendants, then 2.
    for (std::vector<int> pending{SemanticsTree::kWindowId}; !pending.empty();) {
        const int id = pending.back();
        pending.pop_back();
        everything.added.push_back(id);
        const std::vector<int>& children = _tree.node(id)->children;
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    everything.focusMoved = _tree.focusedId().has_value();
    _apply(everything);
    // The adaptor asks ATK for the root while it starts, so the root and the mirrors under it have
    // to be in place before the next call.
    theRoot = _application;
    theBridge = this;
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        // The destructor does not run for a constructor that throws, so the objects and the
        // globals are released here. The listener and the key filter are not set yet.
        _forgetAll();
        throw StateError("There is no accessibility bus.");
    }
    _tree.setListener([this](const SemanticsUpdate& update) { _apply(update); });
    _tree.binding().setKeyFilter([](const KeyEvent& event) { return snoopKey(event); });
}

AtkBridge::~AtkBridge() {
    // The inputs are cut first so that no update or key arrives during the teardown. The adaptor
    // is shut down next, while the root and the mirrors still exist, and they are released last.
    _tree.binding().setKeyFilter(nullptr);
    _tree.setListener(nullptr);
    atk_bridge_adaptor_cleanup();
    _forgetAll();
}

void AtkBridge::_forgetAll() {
    for (auto& [id, mirror] : _mirrors) {
        // A client may hold its own reference and keep the object alive past the unref, so the
        // object must lose its pointer to this bridge first.
        forgetSource(mirror.object);
        g_object_unref(mirror.object);
    }
    _mirrors.clear();
    forgetSource(_application);
    g_object_unref(_application);
    theRoot = nullptr;
    theBridge = nullptr;
}

AtkObject* AtkBridge::objectOf(int id) const {
    if (id == kApplicationId) {
        return _application;
    }
    const auto found = _mirrors.find(id);
    return found == _mirrors.end() ? nullptr : found->second.object;
}

// Points into _mirrors. Adding other nodes does not move it, but _change overwrites what it points
// to and removing the node ends its life. The application has no mirror, so its id gives null.
const SemanticsNode* AtkBridge::node(int id) const {
    const auto found = _mirrors.find(id);
    return found == _mirrors.end() ? nullptr : &found->second.seen;
}

std::vector<AtkObject*> AtkBridge::children(int id) const {
    if (id == kApplicationId) {
        return {objectOf(SemanticsTree::kWindowId)};
    }
    std::vector<AtkObject*> objects;
    if (const SemanticsNode* parent = node(id)) {
        for (const int child : parent->children) {
            if (AtkObject* object = objectOf(child)) {
                objects.push_back(object);
            }
        }
    }
    return objects;
}

int AtkBridge::indexInParent(int id) const {
    const auto found = _mirrors.find(id);
    if (found == _mirrors.end()) {
        return -1;
    }
    // The window's parent is the application, which has no node to search, so its place as the
    // sole child is given directly.
    if (id == SemanticsTree::kWindowId) {
        return 0;
    }
    const SemanticsNode* parent = node(found->second.parent);
    if (parent == nullptr) {
        return -1;
    }
    const auto at = std::find(parent->children.begin(), parent->children.end(), id);
    return at == parent->children.end() ? -1 : static_cast<int>(at - parent->children.begin());
}

// Leaves the mirror alone; what the action changes in the tree comes back through _apply.
bool AtkBridge::perform(int id, const std::string& action) {
    return _tree.performAction(id, action);
}

bool AtkBridge::grabFocus(int id) {
    return _tree.requestFocus(id);
}

// Scales to device pixels and then adds the origin unscaled, so windowOrigin must answer in device
// pixels. With ratio 2 and origin 100, a span from 10 to 60 becomes 120 to 220. Without the
// callbacks the ratio is 1 and no origin is added.
Rect AtkBridge::extents(const Rect& bounds, AtkCoordType coordinates) const {
    const double ratio = _options.devicePixelRatio ? _options.devicePixelRatio() : 1.0;
    Offset origin;
    if (coordinates == ATK_XY_SCREEN && _options.windowOrigin) {
        origin = _options.windowOrigin();
    }
    return Rect{bounds.left * ratio + origin.dx, bounds.top * ratio + origin.dy,
                bounds.right * ratio + origin.dx, bounds.bottom * ratio + origin.dy};
}

void AtkBridge::_apply(const SemanticsUpdate& update) {
    // New objects first, so that the changes of their parents can name them;
    // the removed ones last, once no parent lists them.
    for (const int id : update.added) {
        const SemanticsNode& node = *_tree.node(id);
        Mirror& mirror = _mirrors[id] = {makeAccessibleObject(*this, id), node};
        atk_object_set_role(mirror.object, atkRoleOf(node.properties.role));
        atk_object_set_name(mirror.object, node.properties.name.c_str());
    }
    for (const int id : update.changed) {
        _change(_mirrors.at(id), *_tree.node(id));
    }
    // Runs after every new mirror exists, since an added node may come before its children in the
    // list. New children of an older node were already adopted by _change.
    for (const int id : update.added) {
        _adopt(id, _mirrors.at(id).seen.children);
    }
    if (std::find(update.added.begin(), update.added.end(), SemanticsTree::kWindowId) !=
        update.added.end()) {
        atk_object_set_parent(objectOf(SemanticsTree::kWindowId), _application);
    }
    for (const int id : update.removed) {
        Mirror& mirror = _mirrors.at(id);
        // Sent while the object is still bound to its node. The unref below drops the bridge's
        // reference, and a client that kept one is left with a defunct object.
        atk_object_notify_state_change(mirror.object, ATK_STATE_DEFUNCT, TRUE);
        forgetSource(mirror.object);
        g_object_unref(mirror.object);
        _mirrors.erase(id);
    }
    // Comes last so that a newly added node can take the focus and a removed one is no longer
    // found.
    if (update.focusMoved) {
        _moveFocus(_tree.focusedId());
    }
    // What the bridge queued in answer waits for the main context's next turn.
    _glib.wake();
}

void AtkBridge::_adopt(int parentId, const std::vector<int>& children) {
    AtkObject* parent = objectOf(parentId);
    for (const int child : children) {
        Mirror& mirror = _mirrors.at(child);
        // A new mirror has parent 0, which could equal parentId before ATK was told of any parent,
        // so ATK's own parent is compared too.
        if (mirror.parent != parentId || atk_object_get_parent(mirror.object) != parent) {
            mirror.parent = parentId;
            atk_object_set_parent(mirror.object, parent);
        }
    }
}

void AtkBridge::_change(Mirror& mirror, const SemanticsNode& node) {
    AtkObject* object = mirror.object;
    // The new state goes in before the first signal, because a listener may query the object while
    // handling it and is answered from mirror.seen. The old state stays in the local seen for the
    // comparisons below.
    const SemanticsNode seen = std::exchange(mirror.seen, node);
    if (node.properties.role != seen.properties.role) {
        atk_object_set_role(object, atkRoleOf(node.properties.role));
    }
    if (node.properties.name != seen.properties.name) {
        atk_object_set_name(object, node.properties.name.c_str());
    }
    for (const auto& [state, stateOf] : kFlippingStates) {
        if (stateOf(node.properties) != stateOf(seen.properties)) {
            atk_object_notify_state_change(object, state, stateOf(node.properties));
        }
    }
    // The index is the child's place in the old list. objectOf still finds a deleted child here,
    // because _apply erases mirrors after the changes.
    for (size_t i = 0; i < seen.children.size(); ++i) {
        const int child = seen.children[i];
        if (std::find(node.children.begin(), node.children.end(), child) == node.children.end()) {
            g_signal_emit_by_name(object, "children-changed::remove", static_cast<guint>(i),
                                  objectOf(child));
        }
    }
    // Parents are set before the add signals so that a listener looking up from a new child finds
    // this object.
    _adopt(node.id, node.children);
    for (size_t i = 0; i < node.children.size(); ++i) {
        const int child = node.children[i];
        if (std::find(seen.children.begin(), seen.children.end(), child) == seen.children.end()) {
            g_signal_emit_by_name(object, "children-changed::add", static_cast<guint>(i),
                                  objectOf(child));
        }
    }
    if (node.properties.text != seen.properties.text) {
        emitTextChange(object, seen.properties.text, node.properties.text);
    }
    if (node.bounds != seen.bounds) {
        const Rect screen = extents(node.bounds, ATK_XY_SCREEN);
        AtkRectangle rectangle{gint(screen.left), gint(screen.top), gint(screen.width()),
                               gint(screen.height())};
        g_signal_emit_by_name(object, "bounds-changed", &rectangle);
    }
    if (node.properties.caretOffset != seen.properties.caretOffset) {
        g_signal_emit_by_name(object, "text-caret-moved", node.properties.caretOffset);
    }
}

void AtkBridge::_moveFocus(std::optional<int> to) {
    // The old focus is cleared before the new one is announced. Its node may have gone in the same
    // update, and then there is no object left to tell.
    if (_focused) {
        if (AtkObject* old = objectOf(*_focused)) {
            atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
        }
    }
    _focused = to;
    if (to) {
        atk_object_notify_state_change(objectOf(*to), ATK_STATE_FOCUSED, TRUE);
    }
}

}  // namespace tk
