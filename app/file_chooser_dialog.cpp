/*
 * Lets the user pick files in a modal dialog and answers a page's file request with their paths.
 * chooseFilesInDialog pushes a route around the dialog, whose state lists one folder at a time.
 * Clicks and typed paths change that state inside setState, and _open is the one place that moves
 * to another folder, reading it through entriesOf with isAccepted as the filter. The chosen paths
 * travel back through the widget's chosen callback, which pops the route with them and so
 * completes the future.
 */
#include "app/file_chooser_dialog.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "app/navigator_key.h"
#include "toolkit/controls/buttons.h"
#include "toolkit/controls/card.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/controls/icon.h"
#include "toolkit/controls/list_view.h"
#include "toolkit/controls/navigator.h"
#include "toolkit/controls/pressable.h"
#include "toolkit/controls/text_editing.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/core/errors.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/text.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr double kWidth = 520;
// At 28 a row, 320 shows eleven whole rows (308) and the top of a twelfth.
constexpr double kListHeight = 320;
constexpr double kRowHeight = 28;
constexpr tk::Color kSelectedColor{0xFFD2E3FC};
constexpr tk::Color kFolderColor{0xFF5F6368};
constexpr tk::Color kProblemColor{0xFFC5221F};
constexpr tk::Color kFilterBorderColor{0xFFBDC1C6};
constexpr const char* kAllFiles = "All files";
constexpr tk::CardStyle kPathStyle{.color = tk::Color(0xFFE8EAED), .radius = 6, .margin = {}};

// One row of the list. The name is relative to the folder shown, and ".." counts as a folder.
struct Entry {
    std::string name;
    bool isFolder;
};

// Changes ASCII letters alone, whatever the locale, so the bytes of a UTF-8 name outside ASCII
// stay as they are.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

// The MIME type that the desktop's database gives a file of that name.
std::string mimeTypeOf(const std::string& fileName) {
    gboolean uncertain = false;
    // With no data passed, GLib goes by the name and the file is not opened. Both strings it
    // returns belong to the caller, and g_free accepts null.
    gchar* content = g_content_type_guess(fileName.c_str(), nullptr, 0, &uncertain);
    gchar* mime = content ? g_content_type_get_mime_type(content) : nullptr;
    std::string type = mime ? mime : "";
    g_free(mime);
    g_free(content);
    return type;
}

// Whether mime is of type, a kind ("image/*") or one type with the types
// that are a form of it (text/x-csrc of text/plain).
bool isMimeType(const std::string& mime, const std::string& type) {
    if (type.ends_with("/*")) {
        return mime.starts_with(type.substr(0, type.size() - 1));
    }
    gchar* content = g_content_type_from_mime_type(type.c_str());
    gchar* guessed = g_content_type_from_mime_type(mime.c_str());
    // The order of the arguments matters: the file's type must be a form of the accepted one.
    // Swapped, a plain text file would pass where text/x-csrc is asked for.
    const bool matches = content && guessed && g_content_type_is_a(guessed, content);
    g_free(guessed);
    g_free(content);
    return matches;
}

// The filter the accepted types make, named by them.
std::string filterName(const std::vector<std::string>& accept) {
    std::string name;
    for (const std::string& type : accept) {
        name += (name.empty() ? "" : ", ") + type;
    }
    return name;
}

// Draws one of the two filter buttons. The look is built once and returned for every state of the
// press, so the colour tells the chosen filter and not a hover or a click; the semantics carry the
// same choice as selected.
tk::WidgetPtr filterChoice(const std::string& name, bool chosen, std::function<void()> choose) {
    const tk::WidgetPtr look = std::make_shared<tk::DecoratedBox>(
        tk::BoxDecoration{.color = chosen ? std::optional(kSelectedColor) : std::nullopt,
                          .border = tk::Border::all({.color = kFilterBorderColor})},
        std::make_shared<tk::Padding>(tk::EdgeInsets::symmetric(10, 4),
                                      std::make_shared<tk::Text>(name)));
    return std::make_shared<tk::Pressable>(
        std::move(choose), [look](bool, bool) { return look; }, nullptr,
        tk::SemanticsProperties{.role = tk::SemanticsRole::button, .name = name, .selected = chosen});
}

// Folders first, then files that shows, each by name; ".." leads up unless
// at the root.
std::vector<Entry> entriesOf(const fs::path& folder, const std::function<bool(const std::string&)>& shows,
                             std::error_code& failed) {
    std::vector<Entry> folders;
    std::vector<Entry> files;
    // The error_code forms report through failed instead of throwing. An error at the start or
    // midway ends the loop, and the entries read so far are still returned, so the caller has to
    // look at failed.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, failed), end;
         !failed && it != end; it.increment(failed)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.')) {
            continue;
        }
        std::error_code ignored;
        // Follows symbolic links, so a link to a folder is listed as a folder. An entry that
        // cannot be examined counts as no folder and goes through the file filter.
        if (it->is_directory(ignored)) {
            folders.push_back({name, true});
        } else if (shows(name)) {
            files.push_back({name, false});
        }
    }
    // Compares bytes, so capitals come before small letters: "Zoo" stands above "apple".
    const auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    std::vector<Entry> entries;
    // The root "/" has no relative part and gets no ".."; "/home" has one.
    if (folder.has_relative_path()) {
        entries.push_back({"..", true});
    }
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

class FileChooserState : public tk::State<FileChooserDialog> {
public:
    // No setState here: the first build comes after this and reads what _open has stored.
    void initState() override { _open(widget().folder); }

    tk::WidgetPtr build(tk::BuildContext&) override {
        std::vector<tk::WidgetPtr> content = {
            std::make_shared<tk::Card>(
                std::make_shared<tk::TextField>(tk::TextFieldOptions{
                    .controller = _path,
                    .hintText = "Path",
                    .contentPadding = tk::EdgeInsets::all(8),
                    .onSubmitted = [this](const std::string& text) { _onPathSubmitted(text); },
                }),
                kPathStyle),
        };
        if (!_problem.empty()) {
            content.push_back(std::make_shared<tk::Padding>(
                tk::EdgeInsets::fromLTRB(0, 6, 0, 0),
                std::make_shared<tk::Text>(_problem, tk::TextStyle{.color = kProblemColor})));
        }
        content.push_back(std::make_shared<tk::SizedBox>(
            kWidth, kListHeight,
            tk::ListView::builder(int(_entries.size()), kRowHeight,
                                  [this](tk::BuildContext&, int index) { return _row(index); })));
        // Without accepted types isAccepted lets every file through, so both filters would give
        // the same list.
        if (!widget().request.accept.empty()) {
            content.push_back(_filters());
        }
        // While nothing is selected, "Open" gets an empty function, so it cannot answer with an
        // empty list, which is the answer of "Cancel".
        return std::make_shared<tk::AlertDialog>(
            std::make_shared<tk::Text>(widget().request.multiple ? "Open Files" : "Open File"),
            std::make_shared<tk::Column>(std::move(content), tk::MainAxisAlignment::start,
                                         tk::CrossAxisAlignment::stretch),
            std::vector<tk::WidgetPtr>{
                std::make_shared<tk::TextButton>("Cancel", [this] { widget().chosen({}); }),
                std::make_shared<tk::TextButton>(
                    "Open", _selected.empty() ? std::function<void()>()
                                              : [this] { widget().chosen(_selectedPaths()); }),
            });
    }

private:
    tk::WidgetPtr _filters() {
        // The outer call fixes which filter a button stands for; the inner function runs at the
        // click. Entries are filtered when the folder is read and not when drawn, so a change of
        // filter has to read the folder again, which also clears the selection.
        const auto choose = [this](bool allFiles) {
            return [this, allFiles] {
                setState([&] {
                    _allFiles = allFiles;
                    _open(_folder);
                });
            };
        };
        return std::make_shared<tk::Padding>(
            tk::EdgeInsets::fromLTRB(0, 6, 0, 0),
            std::make_shared<tk::Row>(std::vector<tk::WidgetPtr>{
                filterChoice(filterName(widget().request.accept), !_allFiles, choose(false)),
                std::make_shared<tk::SizedBox>(8, 0),
                filterChoice(kAllFiles, _allFiles, choose(true)),
            }));
    }

    tk::WidgetPtr _row(int index) {
        const Entry& entry = _entries[size_t(index)];
        const bool selected = _selected.contains(entry.name);
        auto row = std::make_shared<tk::Row>(std::vector<tk::WidgetPtr>{
            std::make_shared<tk::Icon>(entry.isFolder ? tk::icons::folder : tk::icons::file, 18,
                                       kFolderColor),
            std::make_shared<tk::SizedBox>(8, 0),
            std::make_shared<tk::Expanded>(std::make_shared<tk::Text>(entry.name)),
        });
        // The handler keeps its own copy of the entry: a click on a folder makes _open replace
        // _entries while the handler is still running.
        return std::make_shared<tk::GestureDetector>(
            tk::GestureHandlers{.onTap = [this, entry] { _onTap(entry); }},
            std::make_shared<tk::DecoratedBox>(
                tk::BoxDecoration{.color = selected ? std::optional(kSelectedColor) : std::nullopt},
                std::make_shared<tk::Padding>(tk::EdgeInsets::symmetric(6, 0), row)),
            tk::HitTestBehavior::opaque);
    }

    void _onTap(const Entry& entry) {
        if (entry.isFolder) {
            return setState([&] { _open(entry.name == ".." ? _folder.parent_path() : _folder / entry.name); });
        }
        setState([&] {
            // With a single choice, a second click on the selected file leaves it selected. With
            // several, erase returns 0 for a name that was not there, and only then is it added,
            // so clicks on one file switch it on and off.
            if (!widget().request.multiple) {
                _selected.clear();
                _selected.insert(entry.name);
            } else if (!_selected.erase(entry.name)) {
                _selected.insert(entry.name);
            }
        });
    }

    void _onPathSubmitted(const std::string& text) {
        // A relative text counts from the folder shown: with /home/ann open, "notes/a.txt" means
        // /home/ann/notes/a.txt.
        const fs::path path = fs::path(text).is_absolute() ? fs::path(text) : _folder / text;
        std::error_code failed;
        if (fs::is_directory(path, failed)) {
            return setState([&] { _open(path); });
        }
        if (fs::is_regular_file(path, failed)) {
            return widget().chosen({path.lexically_normal().string()});
        }
        // Only the message changes; the list, the selection and the typed text stay, so the text
        // can be corrected.
        setState([&] { _problem = "No such file or folder: " + text; });
    }

    // Reads a folder and, if that works, makes it the one shown. It changes the fields without
    // calling setState, so callers wrap it once the state has been built.
    void _open(const fs::path& folder) {
        std::error_code failed;
        const auto shows = [this](const std::string& name) {
            return _allFiles || isAccepted(name, widget().request.accept);
        };
        std::vector<Entry> entries = entriesOf(folder.lexically_normal(), shows, failed);
        if (failed) {
            _problem = "This folder cannot be read: " + folder.string();
            // With rows on screen, a folder that fails leaves them and their selection in place
            // under the message. With none, as at the first opening, the failed folder is taken
            // over all the same: if /home/ann is missing, the list holds just "..", which leads on
            // to /home.
            if (!_entries.empty()) {
                return;  // stays where it was
            }
        } else {
            _problem.clear();
        }
        _folder = folder.lexically_normal();
        _entries = std::move(entries);
        // Selected names have no folder of their own; kept, they would be joined to the new folder
        // by _selectedPaths.
        _selected.clear();
        std::string shown = _folder.string();
        // The root already ends in a slash; /home/ann becomes /home/ann/, ready for a name to be
        // typed after it.
        if (!shown.ends_with('/')) {
            shown += '/';
        }
        _path->setText(shown);
    }

    // Paths come out in the order of the names, since the set is sorted, and not in the order of
    // the clicks.
    std::vector<std::string> _selectedPaths() const {
        std::vector<std::string> paths;
        for (const std::string& name : _selected) {
            paths.push_back((_folder / name).string());
        }
        return paths;
    }

    fs::path _folder;
    // Stays as picked while the user moves between folders, because _open reads it and does not
    // reset it.
    bool _allFiles = false;
    std::vector<Entry> _entries;
    // Names of files in _folder. Folders do not get in, as _onTap opens them instead.
    std::set<std::string> _selected;
    // Shown under the path field while not empty. It stays until _open next succeeds; selecting a
    // file does not clear it.
    std::string _problem;
    // Lives in the state because build makes a new text field each time, and the text has to
    // outlast it.
    const std::shared_ptr<tk::TextEditingController> _path =
        std::make_shared<tk::TextEditingController>();
};

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    // HOME may be unset or empty; the chooser then starts at the root.
    return home && *home ? fs::path(home) : fs::path("/");
}

}  // namespace

FileChooserDialog::FileChooserDialog(fs::path folder, webview::FileRequest request,
                                     std::function<void(std::vector<std::string>)> chosen,
                                     tk::KeyPtr key)
    : tk::StatefulWidget(std::move(key)),
      folder(std::move(folder)),
      request(std::move(request)),
      chosen(std::move(chosen)) {}

bool isAccepted(const std::string& fileName, const std::vector<std::string>& accept) {
    if (accept.empty()) {
        return true;
    }
    // Only the name is lowered, so "Photo.JPG" fits ".jpg"; an extension in accept must itself be
    // in lower case to match.
    const std::string name = lowered(fileName);
    std::optional<std::string> mime;  // looked up only when a type asks
    return std::any_of(accept.begin(), accept.end(), [&](const std::string& type) {
        if (type.starts_with('.')) {
            return name.ends_with(type);
        }
        if (!mime) {
            // Kept for the remaining types, so one file costs at most one lookup however many MIME
            // types are accepted.
            mime = mimeTypeOf(fileName);
        }
        return isMimeType(*mime, type);
    });
}

std::unique_ptr<tk::StateBase> FileChooserDialog::createState() const {
    return std::make_unique<FileChooserState>();
}

tk::Future<std::vector<std::string>> chooseFilesInDialog(const webview::FileRequest& request) {
    auto* navigator = navigatorKey()->currentStateAs<tk::NavigatorState>();
    if (navigator == nullptr) {
        return tk::Future<std::vector<std::string>>::error(
            tk::StateError("No navigator to show the file chooser in."));
    }
    // Answers only while its own dialog is on top, as the permission
    // dialog does.
    auto dialog = std::make_shared<std::weak_ptr<tk::Route>>();
    // The request is copied, since the builder runs after this function has returned. The holder
    // is filled once the route exists and refers to it weakly: the route owns the builder and the
    // builder the holder, so a strong reference would keep the route alive forever.
    auto route = std::make_shared<tk::ModalRoute>([request, dialog](tk::BuildContext&) {
        return std::make_shared<FileChooserDialog>(
            homeFolder(), request, [dialog](std::vector<std::string> paths) {
                if (const auto shown = dialog->lock(); shown && shown->isCurrent()) {
                    shown->navigator()->pop(std::move(paths));
                }
            });
    });
    *dialog = route;
    return navigator->push<std::vector<std::string>>(std::move(route))
        .then([](const std::optional<std::vector<std::string>>& paths) {
            // A dialog closed without an answer gives no value; it becomes the same empty list
            // that "Cancel" sends.
            return paths.value_or(std::vector<std::string>{});
        });
}

}  // namespace app
