/*
 * Defines a GObject subclass of AtkObject whose vtables turn ATK's questions into calls on an
 * AccessibleSource. An instance adds just a source pointer and a node id and keeps no copy of the
 * node's text, bounds or states, so an answer reflects the source at the time of the call.
 * makeAccessibleObject binds the two, and forgetSource clears the pointer once the node is gone,
 * while ATK clients may still hold references. The getters therefore treat a null source or a null
 * node as normal and give empty answers.
 */
#include "toolkit/platform/atk/accessible_object.h"

#include <algorithm>

// The GObject type behind every node of the semantics tree that the desktop's
// accessibility bus sees: an AtkObject with the component (bounds), action
// and text interfaces, all answered from the node as it is now.

namespace {

// GObject treats a pointer to the instance as a pointer to its parent, so parent must stay the
// first member. source is borrowed; null means that the object is not bound yet or that its node
// is gone.
struct TkAccessible {
    AtkObject parent;
    tk::AccessibleSource* source;
    int id;
};

struct TkAccessibleClass {
    AtkObjectClass parent;
};

void tk_accessible_component_init(AtkComponentIface* iface);
void tk_accessible_action_init(AtkActionIface* iface);
void tk_accessible_text_init(AtkTextIface* iface);

// The macro writes tk_accessible_get_type, which registers the type on first use, and
// tk_accessible_parent_class, through which refStateSet chains up. It finds tk_accessible_init and
// tk_accessible_class_init by name, so those two cannot be renamed alone.
G_DEFINE_TYPE_WITH_CODE(TkAccessible, tk_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, tk_accessible_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, tk_accessible_action_init)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, tk_accessible_text_init))

TkAccessible* self(gpointer object) {
    return G_TYPE_CHECK_INSTANCE_CAST(object, tk_accessible_get_type(), TkAccessible);
}

// Null for a forgotten object as well as for an id without a node, so a non-null result also
// proves that source is set; getExtents and doAction rely on that. The pointer is borrowed from
// the source: fetch it anew in each call instead of storing it.
const tk::SemanticsNode* nodeOf(gpointer object) {
    TkAccessible* accessible = self(object);
    return accessible->source == nullptr ? nullptr : accessible->source->node(accessible->id);
}

gint nChildren(AtkObject* object) {
    TkAccessible* accessible = self(object);
    return accessible->source == nullptr
               ? 0
               : static_cast<gint>(accessible->source->children(accessible->id).size());
}

AtkObject* refChild(AtkObject* object, gint index) {
    TkAccessible* accessible = self(object);
    if (accessible->source == nullptr || index < 0) {
        return nullptr;
    }
    // The vector holds borrowed pointers, while ATK's callers unref what ref_child gives them,
    // hence the reference taken on return.
    const std::vector<AtkObject*> children = accessible->source->children(accessible->id);
    if (static_cast<size_t>(index) >= children.size()) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(children[static_cast<size_t>(index)]));
}

gint indexInParent(AtkObject* object) {
    TkAccessible* accessible = self(object);
    return accessible->source == nullptr ? -1 : accessible->source->indexInParent(accessible->id);
}

AtkStateSet* refStateSet(AtkObject* object) {
    // The parent class supplies the set, and its reference passes to the caller, so every path
    // below has to return this same set.
    AtkStateSet* states = ATK_OBJECT_CLASS(tk_accessible_parent_class)->ref_state_set(object);
    TkAccessible* accessible = self(object);
    if (accessible->source == nullptr) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    const tk::SemanticsNode* node = nodeOf(object);
    if (node == nullptr) {
        return states;  // the application
    }
    atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    // A node without area, say 0 wide and 20 high, is reported as VISIBLE but not as SHOWING.
    if (node->bounds.width() > 0 && node->bounds.height() > 0) {
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    }
    if (node->properties.enabled) {
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    }
    const auto addIf = [states](bool condition, AtkStateType state) {
        if (condition) {
            atk_state_set_add_state(states, state);
        }
    };
    addIf(bool(node->properties.focus), ATK_STATE_FOCUSABLE);
    addIf(node->properties.focused, ATK_STATE_FOCUSED);
    // selected has three values: unset gives neither state, false gives SELECTABLE alone, and true
    // gives both.
    addIf(node->properties.selected.has_value(), ATK_STATE_SELECTABLE);
    addIf(node->properties.selected.value_or(false), ATK_STATE_SELECTED);
    addIf(node->properties.role == tk::SemanticsRole::entry, ATK_STATE_EDITABLE);
    addIf(node->properties.role == tk::SemanticsRole::entry, ATK_STATE_SINGLE_LINE);
    addIf(node->properties.role == tk::SemanticsRole::window, ATK_STATE_ACTIVE);
    addIf(node->properties.role == tk::SemanticsRole::window, ATK_STATE_RESIZABLE);
    return states;
}

void tk_accessible_class_init(TkAccessibleClass* klass) {
    AtkObjectClass* object = ATK_OBJECT_CLASS(klass);
    object->get_n_children = nChildren;
    object->ref_child = refChild;
    object->get_index_in_parent = indexInParent;
    object->ref_state_set = refStateSet;
}

void tk_accessible_init(TkAccessible* accessible) {
    accessible->source = nullptr;
    accessible->id = 0;
}

void getExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coordinates) {
    const tk::SemanticsNode* node = nodeOf(component);
    tk::Rect rect;
    if (node != nullptr) {
        rect = self(component)->source->extents(node->bounds, coordinates);
    }
    // ATK lets a caller pass null for a value it does not want. The cast drops the fraction, so
    // 10.7 becomes 10.
    const auto set = [](gint* out, double value) {
        if (out != nullptr) {
            *out = static_cast<gint>(value);
        }
    };
    set(x, rect.left);
    set(y, rect.top);
    set(width, rect.width());
    set(height, rect.height());
}

gboolean grabFocus(AtkComponent* component) {
    TkAccessible* accessible = self(component);
    return accessible->source != nullptr && accessible->source->grabFocus(accessible->id);
}

void tk_accessible_component_init(AtkComponentIface* iface) {
    iface->get_extents = getExtents;
    iface->grab_focus = grabFocus;
}

gint nActions(AtkAction* action) {
    const tk::SemanticsNode* node = nodeOf(action);
    return node == nullptr ? 0 : static_cast<gint>(node->properties.actions.size());
}

// Valid until the tree's next update, which is as long as ATK's callers
// keep an action's name.
const gchar* actionName(AtkAction* action, gint index) {
    const tk::SemanticsNode* node = nodeOf(action);
    if (node == nullptr || index < 0 ||
        static_cast<size_t>(index) >= node->properties.actions.size()) {
        return nullptr;
    }
    return node->properties.actions[static_cast<size_t>(index)].name.c_str();
}

gboolean doAction(AtkAction* action, gint index) {
    // A name implies a node and so a source, which is why source is used below without a test of
    // its own. perform takes a std::string, so the name is copied before the action runs and
    // survives a tree update that the action sets off.
    const gchar* name = actionName(action, index);
    TkAccessible* accessible = self(action);
    return name != nullptr && accessible->source->perform(accessible->id, name);
}

void tk_accessible_action_init(AtkActionIface* iface) {
    iface->get_n_actions = nActions;
    iface->get_name = actionName;
    iface->get_localized_name = actionName;
    iface->do_action = doAction;
}

// An entry's text; for everything else its name, as a label's text is.
std::string textOf(gpointer object) {
    const tk::SemanticsNode* node = nodeOf(object);
    if (node == nullptr) {
        return {};
    }
    return node->properties.role == tk::SemanticsRole::entry ? node->properties.text
                                                             : node->properties.name;
}

gint characterCount(AtkText* text) {
    // Counts characters, not bytes, as ATK's offsets do: "né" takes 3 bytes but counts 2.
    const std::string content = textOf(text);
    return static_cast<gint>(g_utf8_strlen(content.c_str(), -1));
}

gchar* getText(AtkText* text, gint start, gint end) {
    const std::string content = textOf(text);
    const glong length = g_utf8_strlen(content.c_str(), -1);
    // g_utf8_substring does not check its range, so both ends are clamped first, and from serves
    // as the lower limit of to. A negative end means the end of the text. For "héllo", 1 to 3
    // gives "él", and 9 to 12 becomes 5 to 5, an empty string.
    const glong from = std::clamp<glong>(start, 0, length);
    const glong to = end < 0 ? length : std::clamp<glong>(end, from, length);
    return g_utf8_substring(content.c_str(), from, to);
}

gunichar characterAt(AtkText* text, gint offset) {
    const std::string content = textOf(text);
    // The range is tested first because g_utf8_offset_to_pointer would walk past the terminator; 0
    // stands for no character.
    if (offset < 0 || offset >= g_utf8_strlen(content.c_str(), -1)) {
        return 0;
    }
    return g_utf8_get_char(g_utf8_offset_to_pointer(content.c_str(), offset));
}

gint caretOffset(AtkText* text) {
    const tk::SemanticsNode* node = nodeOf(text);
    return node == nullptr ? 0 : node->properties.caretOffset;
}

gint nSelections(AtkText* text) {
    const tk::SemanticsNode* node = nodeOf(text);
    // Equal ends, such as 4 and 4, are a bare caret and count as no selection. getSelection uses
    // the same test, so the two agree.
    return node != nullptr && node->properties.selectionStart != node->properties.selectionEnd ? 1
                                                                                               : 0;
}

// Index 0 is the one selection there can be. Otherwise the result is null and both offsets are 0.
// The returned text is newly allocated by getText, and the caller frees it with g_free.
gchar* getSelection(AtkText* text, gint index, gint* start, gint* end) {
    const tk::SemanticsNode* node = nodeOf(text);
    if (node == nullptr || index != 0 ||
        node->properties.selectionStart == node->properties.selectionEnd) {
        *start = *end = 0;
        return nullptr;
    }
    *start = node->properties.selectionStart;
    *end = node->properties.selectionEnd;
    return getText(text, *start, *end);
}

void tk_accessible_text_init(AtkTextIface* iface) {
    iface->get_text = getText;
    iface->get_character_count = characterCount;
    iface->get_character_at_offset = characterAt;
    iface->get_caret_offset = caretOffset;
    iface->get_n_selections = nSelections;
    iface->get_selection = getSelection;
}

}  // namespace

namespace tk {

AtkObject* makeAccessibleObject(AccessibleSource& source, int id) {
    auto* accessible = static_cast<TkAccessible*>(g_object_new(tk_accessible_get_type(), nullptr));
    // Stores the address without owning the source. Until this line the object answers like a
    // forgotten one.
    accessible->source = &source;
    accessible->id = id;
    return ATK_OBJECT(accessible);
}

// Does not release the object: the maker still has to drop its own reference, and a client holding
// another one can go on asking without reaching the source.
void forgetSource(AtkObject* object) {
    self(object)->source = nullptr;
}

}  // namespace tk
