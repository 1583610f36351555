#pragma once

#include <string_view>

// The per-view calls and events that the controller and the native host
// speak beyond the base protocol, named once for both sides. Every base call
// and event keeps its name and shape; these only add to them.
namespace webview::calls {

// Clipboard: the page and the desktop share the desktop's clipboard. Each
// runs in the document that holds the focus, whose copy, cut and paste
// events fire as for the user's own shortcut.
// "copy", "cut": no argument; reply: the text the page put on the clipboard,
// or the absent value when it put none.
inline constexpr std::string_view kCopy = "copy";
inline constexpr std::string_view kCut = "cut";
// Map {"text": text}: pastes text where the focus is.
inline constexpr std::string_view kPaste = "paste";
inline constexpr std::string_view kSelectAll = "selectAll";
// No argument; reply: the page's selected text, or the absent value when
// nothing is selected (for the primary selection).
inline constexpr std::string_view kSelectedText = "selectedText";
// Map {"text": text, "x": real, "y": real}: pastes text into the editable
// element at the position (logical pixels), as a middle click does.
inline constexpr std::string_view kPasteAt = "pasteAt";

// Event: the user's press and release of the primary button left text
// selected in the page: {"text": the selection}, for the primary selection.
inline constexpr std::string_view kSelectionChanged = "selectionChanged";

// History: no argument; nothing happens at either end of the history.
inline constexpr std::string_view kGoBack = "goBack";
inline constexpr std::string_view kGoForward = "goForward";

// Downloads, events: the file the page downloaded landed in the user's
// download folder, {"fileName": name as it landed, "path": where}; or it
// failed, {"fileName": the name the page gave}.
inline constexpr std::string_view kDownloadCompleted = "downloadCompleted";
inline constexpr std::string_view kDownloadFailed = "downloadFailed";

// Files, from the native side to the controller: the page's file input was
// clicked and the desktop has no file chooser to ask. Map {"multiple":
// bool, "accept": list of the types it accepts (webview::FileRequest)}; reply: a list of the chosen files' paths, or the absent value when
// the user chose none.
inline constexpr std::string_view kChooseFiles = "chooseFiles";

// Page dialogs, asked by the native side: a page's alert, confirm, prompt or
// question before it is left. Map {"kind": PageDialogKind index, "origin":
// host and port, "message": text, "defaultText": a prompt's first text};
// reply: map {"accepted": boolean, "text": the prompt's answer}, or the
// absent value, which dismisses the dialog.
inline constexpr std::string_view kPageDialog = "pageDialog";

// The context menu, an event: the user asked for it and the page did not
// call it off. {"x", "y": the pointer (logical pixels), "link": the address
// of the link under it or empty, "editable", "hasSelection", "canGoBack",
// "canGoForward": booleans}.
inline constexpr std::string_view kContextMenuRequested = "contextMenuRequested";

// Fullscreen, event: the page went fullscreen (true) or left it (false).
// The engine ends it on Escape (a key the surface forwards) and on
// navigation.
inline constexpr std::string_view kFullscreenChanged = "fullscreenChanged";

// The tooltip, an event: the pointer came over an element with a title, or
// left it. {"text": the title, empty to hide it; "x", "y": the pointer}.
inline constexpr std::string_view kTooltipChanged = "tooltipChanged";

// The list of a <select>, an event: a press on the closed control. {"id",
// "left", "top", "width", "height": the control's box (logical pixels),
// "items": [{"label", "group" (empty outside one), "disabled", "selected"}]}.
inline constexpr std::string_view kSelectPopupRequested = "selectPopupRequested";
// The application's answer: {"id": the event's, "index": the option picked,
// or -1 when the list closed without a choice}.
inline constexpr std::string_view kPickSelectItem = "pickSelectItem";

}  // namespace webview::calls
