#include "app/file_chooser_dialog.h"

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
constexpr double kListHeight = 320;
constexpr double kRowHeight = 28;
constexpr tk::Color kSelectedColor{0xFFD2E3FC};
constexpr tk::Color kFolderColor{0xFF5F6368};
constexpr tk::Color kProblemColor{0xFFC5221F};
constexpr tk::CardStyle kPathStyle{.color = tk::Color(0xFFE8EAED), .radius = 6, .margin = {}};

struct Entry {
    std::string name;
    bool isFolder;
};

// Folders first, then files, each by name; ".." leads up unless at the root.
std::vector<Entry> entriesOf(const fs::path& folder, std::error_code& failed) {
    std::vector<Entry> folders;
    std::vector<Entry> files;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, failed), end;
         !failed && it != end; it.increment(failed)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.')) {
            continue;
        }
        std::error_code ignored;
        (it->is_directory(ignored) ? folders : files).push_back({name, it->is_directory(ignored)});
    }
    const auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    std::vector<Entry> entries;
    if (folder.has_relative_path()) {
        entries.push_back({"..", true});
    }
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

class FileChooserState : public tk::State<FileChooserDialog> {
public:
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
        return std::make_shared<tk::AlertDialog>(
            std::make_shared<tk::Text>(widget().multiple ? "Open Files" : "Open File"),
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
    tk::WidgetPtr _row(int index) {
        const Entry& entry = _entries[size_t(index)];
        const bool selected = _selected.contains(entry.name);
        auto row = std::make_shared<tk::Row>(std::vector<tk::WidgetPtr>{
            std::make_shared<tk::Icon>(entry.isFolder ? tk::icons::folder : tk::icons::file, 18,
                                       kFolderColor),
            std::make_shared<tk::SizedBox>(8, 0),
            std::make_shared<tk::Expanded>(std::make_shared<tk::Text>(entry.name)),
        });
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
            if (!widget().multiple) {
                _selected.clear();
                _selected.insert(entry.name);
            } else if (!_selected.erase(entry.name)) {
                _selected.insert(entry.name);
            }
        });
    }

    void _onPathSubmitted(const std::string& text) {
        const fs::path path = fs::path(text).is_absolute() ? fs::path(text) : _folder / text;
        std::error_code failed;
        if (fs::is_directory(path, failed)) {
            return setState([&] { _open(path); });
        }
        if (fs::is_regular_file(path, failed)) {
            return widget().chosen({path.lexically_normal().string()});
        }
        setState([&] { _problem = "No such file or folder: " + text; });
    }

    void _open(const fs::path& folder) {
        std::error_code failed;
        std::vector<Entry> entries = entriesOf(folder.lexically_normal(), failed);
        if (failed) {
            _problem = "This folder cannot be read: " + folder.string();
            if (!_entries.empty()) {
                return;  // stays where it was
            }
        } else {
            _problem.clear();
        }
        _folder = folder.lexically_normal();
        _entries = std::move(entries);
        _selected.clear();
        std::string shown = _folder.string();
        if (!shown.ends_with('/')) {
            shown += '/';
        }
        _path->setText(shown);
    }

    std::vector<std::string> _selectedPaths() const {
        std::vector<std::string> paths;
        for (const std::string& name : _selected) {
            paths.push_back((_folder / name).string());
        }
        return paths;
    }

    fs::path _folder;
    std::vector<Entry> _entries;
    std::set<std::string> _selected;
    std::string _problem;
    const std::shared_ptr<tk::TextEditingController> _path =
        std::make_shared<tk::TextEditingController>();
};

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path("/");
}

}  // namespace

FileChooserDialog::FileChooserDialog(fs::path folder, bool multiple,
                                     std::function<void(std::vector<std::string>)> chosen,
                                     tk::KeyPtr key)
    : tk::StatefulWidget(std::move(key)),
      folder(std::move(folder)),
      multiple(multiple),
      chosen(std::move(chosen)) {}

std::unique_ptr<tk::StateBase> FileChooserDialog::createState() const {
    return std::make_unique<FileChooserState>();
}

tk::Future<std::vector<std::string>> chooseFilesInDialog(bool multiple) {
    auto* navigator = navigatorKey()->currentStateAs<tk::NavigatorState>();
    if (navigator == nullptr) {
        return tk::Future<std::vector<std::string>>::error(
            tk::StateError("No navigator to show the file chooser in."));
    }
    // Answers only while its own dialog is on top, as the permission
    // dialog does.
    auto dialog = std::make_shared<std::weak_ptr<tk::Route>>();
    auto route = std::make_shared<tk::ModalRoute>([multiple, dialog](tk::BuildContext&) {
        return std::make_shared<FileChooserDialog>(
            homeFolder(), multiple, [dialog](std::vector<std::string> paths) {
                if (const auto shown = dialog->lock(); shown && shown->isCurrent()) {
                    shown->navigator()->pop(std::move(paths));
                }
            });
    });
    *dialog = route;
    return navigator->push<std::vector<std::string>>(std::move(route))
        .then([](const std::optional<std::vector<std::string>>& paths) {
            return paths.value_or(std::vector<std::string>{});
        });
}

}  // namespace app
