#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/async/future.h"
#include "toolkit/widgets/framework.h"

// The application's own file chooser, for pages' file inputs where the
// desktop offers none: a modal dialog with a path field, the folders and
// files of one folder, and "Cancel" and "Open".
namespace app {

// Shows the chooser on app::navigatorKey(), starting in the user's home
// folder; answers the chosen files' paths, none when cancelled or dismissed.
// Fails with a StateError when there is no navigator yet.
tk::Future<std::vector<std::string>> chooseFilesInDialog(bool multiple);

// The dialog's content. A click on a folder (or "..") opens it; a click on a
// file selects it (with multiple, adds it or takes it away again). The path
// field shows the folder; Enter in it opens the folder it names, or chooses
// the file it names. Hidden entries are left out. chosen runs with the
// files "Open" or the path field chose, or none for "Cancel".
class FileChooserDialog : public tk::StatefulWidget {
public:
    FileChooserDialog(std::filesystem::path folder, bool multiple,
                      std::function<void(std::vector<std::string>)> chosen, tk::KeyPtr key = nullptr);
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::filesystem::path folder;
    const bool multiple;
    const std::function<void(std::vector<std::string>)> chosen;
};

}  // namespace app
