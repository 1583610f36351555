#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tk {

// What a part of the interface is to assistive technology; the kinds
// desktop accessibility buses know.
enum class SemanticsRole {
    window,
    label,
    button,
    entry,
    pageTabList,
    pageTab,
    progressBar,
    dialog,
    documentFrame,
};

std::string toString(SemanticsRole role);

// Something a screen reader can do to a node in place of the pointer.
struct SemanticsAction {
    std::string name;  // "press", "select", "close", ...
    std::function<void()> perform;

    // Known by its name: each reading of a node makes its callbacks anew.
    bool operator==(const SemanticsAction& other) const { return name == other.name; }
};

// Gives a node the keyboard focus, as a click or Tab would. Known by whether
// it is set: each reading of a node makes it anew.
struct SemanticsFocus {
    std::function<void()> request;

    explicit operator bool() const { return bool(request); }
    bool operator==(const SemanticsFocus& other) const { return bool(*this) == bool(other); }
};

// What a widget tells of itself (see Semantics).
struct SemanticsProperties {
    SemanticsRole role = SemanticsRole::label;
    // Empty: a button or a tab is named by the first text in it.
    std::string name;
    // An entry's text, caret and selection (in characters).
    std::string text;
    int caretOffset = 0;
    int selectionStart = 0;
    int selectionEnd = 0;
    // Set for what can be selected (a tab).
    std::optional<bool> selected;
    // Set for what can take the keyboard focus.
    SemanticsFocus focus;
    bool focused = false;
    bool enabled = true;
    // The first is the default one, which a click would do.
    std::vector<SemanticsAction> actions;

    bool operator==(const SemanticsProperties&) const = default;
};

}  // namespace tk
