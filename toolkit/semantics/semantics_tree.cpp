/*
 * Reads the widget tree into a flat map of nodes joined by ids, compares it with the reading
 * before and hands the difference to the listener. Walk does the reading: it goes down the
 * elements, gives each node its id and passes the node that children belong to. Requests from
 * assistive technology go the other way: they are checked against the last reading, then posted to
 * the event loop, where the id is looked up in the live element tree. That works because Walk
 * writes the id it settles on back into the element.
 */
#include "toolkit/semantics/semantics_tree.h"

#include <algorithm>

#include "toolkit/async/event_loop.h"
#include "toolkit/core/error_report.h"
#include "toolkit/platform/window.h"
#include "toolkit/rendering/paragraph.h"
#include "toolkit/semantics/semantics.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {
namespace {

// Empty for a box that is missing, out of the tree or not laid out yet, since position and size
// mean nothing before layout.
Rect boundsOf(const RenderBox* box) {
    if (box == nullptr || !box->attached() || !box->hasConstraints()) {
        return {};
    }
    return Rect::fromOffsetSize(box->localToGlobal(), box->size());
}

bool isNamedByContent(SemanticsRole role) {
    return role == SemanticsRole::button || role == SemanticsRole::pageTab;
}

// The Semantics element with this id at or below element, or null.
SemanticsElement* findNode(Element& element, int id) {
    if (auto* semantics = dynamic_cast<SemanticsElement*>(&element);
        semantics != nullptr && semantics->id() == id) {
        return semantics;
    }
    SemanticsElement* found = nullptr;
    element.visitChildren([&](Element& child) {
        // The visit goes on to the remaining siblings after a match; this test keeps them from
        // being searched and from overwriting the result.
        if (found == nullptr) {
            found = findNode(child, id);
        }
    });
    return found;
}

}  // namespace

// One reading of the widget tree into nodes, in tree order.
struct SemanticsTree::Walk {
    // The ids of the identities of the reading before, and of this one.
    const std::unordered_map<const void*, int>& knownIdentities;
    std::unordered_map<const void*, int> identities;
    std::unordered_map<int, SemanticsNode> nodes;
    std::vector<int> order;
    std::optional<int> focused;
    // Negative, so that texts never meet the window's 0 or the element ids counting up from 1. If
    // the texts A, B, C have -1, -2, -3 and B goes, C becomes -2: the update reports -2 as changed
    // and -3 as removed.
    int nextLabelId = -1;

    SemanticsNode& add(SemanticsNode node, SemanticsNode& parent) {
        parent.children.push_back(node.id);
        order.push_back(node.id);
        const int id = node.id;
        // The returned reference, like parent, is held while whole subtrees are added. That is
        // sound because an unordered_map keeps references to its elements valid when it grows; a
        // container that moves its elements would break the walk.
        return nodes[id] = std::move(node);
    }

    void visit(Element& element, SemanticsNode& parent) {
        auto* renderElement = dynamic_cast<RenderObjectElement*>(&element);
        auto* semantics = dynamic_cast<SemanticsElement*>(&element);
        if (renderElement == nullptr && semantics == nullptr) {
            // An element that is neither adds no node, so its children go to the same parent.
            element.visitChildren([&](Element& child) { visit(child, parent); });
            return;
        }
        const RenderBox* box = element.findRenderObject();
        // Returning here drops the whole subtree, so nothing below a box that its parent does not
        // show gets a node.
        if (box != nullptr && box->parent() != nullptr && !box->parent()->showsChild(*box)) {
            return;
        }
        // A Semantics element directly around a text finds the same paragraph box. Without the
        // test for renderElement the text would be added twice, the first time to the node
        // outside.
        if (auto* paragraph = dynamic_cast<const RenderParagraph*>(box);
            paragraph != nullptr && renderElement != nullptr) {
            addText(*paragraph, parent);
        }
        SemanticsNode& into = semantics != nullptr ? add(nodeOf(*semantics), parent) : parent;
        element.visitChildren([&](Element& child) { visit(child, into); });
    }

    void addText(const RenderParagraph& paragraph, SemanticsNode& parent) {
        const std::string& text = paragraph.text();
        SemanticsProperties& into = parent.properties;
        // The order of the tests matters. In a button without a name, the texts "Save", "Ctrl+S",
        // "Save" give the name "Save", then a label "Ctrl+S", and the last one is dropped as a
        // repeat.
        if (text.empty() || text == into.name) {
            return;
        }
        if (into.name.empty() && isNamedByContent(into.role)) {
            into.name = text;
            return;
        }
        // Texts have no element of their own to keep an id; counting them
        // down from -1 in tree order keeps a text's id while the texts before
        // it stay.
        add({.id = nextLabelId--,
             .properties = {.role = SemanticsRole::label, .name = text},
             .bounds = boundsOf(&paragraph)},
            parent);
    }

    // An element built anew for what a node stood for takes that node's id,
    // unless an element read before in this walk holds it; an element whose
    // id is taken so gets a new one.
    int idOf(SemanticsElement& element) {
        // For example, a tab was node 7 and is built anew as an element with id 12. Its identity
        // leads to 7, and if no node of this walk has 7 yet, the new element becomes 7; otherwise
        // it stays 12.
        int id = element.id();
        if (const void* identity = element.identity()) {
            const auto known = knownIdentities.find(identity);
            if (known != knownIdentities.end() && !nodes.contains(known->second)) {
                id = known->second;
            }
        }
        if (nodes.contains(id)) {
            id = SemanticsElement::_newId();
        }
        if (const void* identity = element.identity()) {
            // When two elements share an identity, the first in tree order keeps the entry.
            identities.try_emplace(identity, id);
        }
        // Stored in the element so that findNode can find it by the node's id later, and the next
        // walk starts from it.
        return element._id = id;
    }

    SemanticsNode nodeOf(SemanticsElement& element) {
        SemanticsNode node{.id = idOf(element),
                           .properties = element.properties(),
                           .bounds = boundsOf(element.findRenderObject())};
        // If several nodes say they are focused, the last one in tree order counts.
        if (node.properties.focused) {
            focused = node.id;
        }
        return node;
    }
};

SemanticsTree::SemanticsTree(WidgetsBinding& binding, std::string windowName)
    : _binding(binding), _windowName(std::move(windowName)) {
    _frames = _binding.treeChanges().addListener([this] { update(); });
    // Reads once right away, so that window() has its node before the first frame; no listener can
    // be set yet, so none is called.
    update();
}

SemanticsTree::~SemanticsTree() {
    _binding.treeChanges().removeListener(_frames);
}

const SemanticsNode* SemanticsTree::node(int id) const {
    const auto found = _nodes.find(id);
    return found == _nodes.end() ? nullptr : &found->second;
}

void SemanticsTree::setListener(std::function<void(const SemanticsUpdate&)> listener) {
    _listener = std::move(listener);
}

void SemanticsTree::update() {
    Walk walk{.knownIdentities = _identities};
    SemanticsNode& window = walk.nodes[kWindowId] = {
        .id = kWindowId,
        .properties = {.role = SemanticsRole::window, .name = _windowName},
        .bounds = Rect::fromOffsetSize({}, _binding.window().size()),
    };
    walk.order.push_back(kWindowId);
    if (Element* root = _binding.rootElement()) {
        walk.visit(*root, window);
    }

    SemanticsUpdate update;
    // Going by walk.order rather than the map puts parents before their children in added.
    for (const int id : walk.order) {
        const auto old = _nodes.find(id);
        if (old == _nodes.end()) {
            update.added.push_back(id);
        } else if (!(old->second == walk.nodes.at(id))) {
            update.changed.push_back(id);
        }
    }
    for (const auto& [id, node] : _nodes) {
        if (!walk.nodes.contains(id)) {
            update.removed.push_back(id);
        }
    }
    update.focusMoved = walk.focused != _focused;
    // The new state is in place before the listener runs, so that it can look up added and changed
    // ids with node(), which returns null for removed ones.
    _nodes = std::move(walk.nodes);
    // Holds the identities of this reading alone: one that is absent from a single update loses
    // its claim to its old id. Walk refers to this map, so it may be replaced only after the walk.
    _identities = std::move(walk.identities);
    _focused = walk.focused;
    const bool changed = !update.added.empty() || !update.changed.empty() ||
                         !update.removed.empty() || update.focusMoved;
    if (changed && _listener) {
        _listener(update);
    }
}

// True means that the last reading offered the action and a task was posted, not that it was done:
// the task looks for the action again and does nothing if it is gone.
bool SemanticsTree::performAction(int id, std::string_view action) {
    const SemanticsNode* target = node(id);
    if (target == nullptr ||
        std::none_of(target->properties.actions.begin(), target->properties.actions.end(),
                     [&](const SemanticsAction& offered) { return offered.name == action; })) {
        return false;
    }
    // The name is copied because the caller's view may not last until the task runs.
    _later(id, "while doing an accessibility action",
           [action = std::string(action)](const SemanticsProperties& now) {
               for (const SemanticsAction& candidate : now.actions) {
                   if (candidate.name == action && candidate.perform) {
                       candidate.perform();
                       return;
                   }
               }
           });
    return true;
}

bool SemanticsTree::requestFocus(int id) {
    const SemanticsNode* target = node(id);
    if (target == nullptr || !target->properties.focus) {
        return false;
    }
    _later(id, "while giving the focus for assistive technology",
           [](const SemanticsProperties& now) {
               if (now.focus) {
                   now.focus.request();
               }
           });
    return true;
}

// In a task of its own, as an input event would be handled. The node is
// found again when it runs: the widget may have been rebuilt or gone.
void SemanticsTree::_later(int id, const char* doing,
                           std::function<void(const SemanticsProperties&)> run) {
    // Holds a weak reference to _alive instead of the tree itself: it expires with the tree, and
    // the task then returns before it touches binding.
    _binding.loop().postTask([alive = std::weak_ptr<bool>(_alive), &binding = _binding, id, doing,
                              run = std::move(run)] {
        if (alive.expired()) {
            return;
        }
        Element* root = binding.rootElement();
        SemanticsElement* element = root == nullptr ? nullptr : findNode(*root, id);
        if (element == nullptr) {
            return;
        }
        // Described afresh, so that the callbacks fit the present widget, and kept as a copy,
        // which stays valid if the callback rebuilds or removes the element.
        const SemanticsProperties now = element->properties();
        guarded(doing, [&] { run(now); });
    });
}

}  // namespace tk
