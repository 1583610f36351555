#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/async/future.h"
#include "toolkit/widgets/framework.h"
#include "webview/webview.h"

// The application's own file chooser, for pages' file inputs where the
// desktop offers none: a modal dialog with a path field, the folders and
// files of one folder, the filters of the types the page accepts, and
// "Cancel" and "Open".
namespace app {

// Shows the chooser on app::navigatorKey(), starting in the user's home
// folder; answers the chosen files' paths, none when cancelled or dismissed.
// Fails with a StateError when there is no navigator yet.
tk::Future<std::vector<std::string>> chooseFilesInDialog(const webview::FileRequest& request);

// The dialog's content. A click on a folder (or "..") opens it; a click on a
// file selects it (with request.multiple, adds it or takes it away again).
// The path field shows the folder; Enter in it opens the folder it names, or
// chooses the file it names, whatever its type. Hidden entries are left out.
// When the request accepts some types, only files of those show, until the
// user picks the filter "All files" below the list. chosen runs with the
// files "Open" or the path field chose, or none for "Cancel".
class FileChooserDialog : public tk::StatefulWidget {
public:
    FileChooserDialog(std::filesystem::path folder, webview::FileRequest request,
                      std::function<void(std::vector<std::string>)> chosen, tk::KeyPtr key = nullptr);
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::filesystem::path folder;
    const webview::FileRequest request;
    const std::function<void(std::vector<std::string>)> chosen;
};

// Whether a file of that name is of one of the accepted types (see
// webview::FileRequest): by its extension in either case, or by the MIME
// type the desktop's database gives its name. Any file when none are given.
bool isAccepted(const std::string& fileName, const std::vector<std::string>& accept);

}  // namespace app
