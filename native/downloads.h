#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "native/view_input.h"

namespace native {

// The user's download folder: XDG_DOWNLOAD_DIR from the environment, else
// from the user's user-dirs.dirs (under XDG_CONFIG_HOME, or ~/.config),
// else ~/Downloads. Empty when none can be told (no home).
std::filesystem::path userDownloadFolder();

// The name under which the file called `name` lands in `folder`, never one
// that exists: "report.txt", then "report (1).txt", "report (2).txt", ...
// The name is made safe first: no folders, no control characters, nothing
// hidden, at most 255 bytes; "download" when nothing is left of it.
std::string safeFileName(const std::string& name);

// Moves `from` into folder under a free name (as above) without ever
// replacing a file that is there, even one that appears meanwhile; both
// lie on one file system. The path it landed at, or nothing with errno set.
std::optional<std::filesystem::path> moveToFreeName(const std::filesystem::path& from,
                                                    const std::filesystem::path& folder,
                                                    const std::string& name);

// The downloads of one browser. The engine saves each file in a private
// folder inside the user's download folder, named by the download's id, and
// tells its progress; a finished file moves next to the folder under the
// name the page suggested, made free.
class Downloads {
public:
    struct Finished {
        std::string frameId;   // of the page that started it
        std::string fileName;  // as it landed, or as the page named it when it failed
        std::filesystem::path path;  // empty when it failed
    };

    // Uses the user's download folder.
    Downloads();
    explicit Downloads(std::filesystem::path folder);
    // Removes the private folder when nothing is left in it.
    ~Downloads();
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    // Browser.setDownloadBehavior for a new browser: into the private
    // folder, with events; downloads are refused when there is no folder.
    EngineCommand behaviour();

    // Browser.downloadWillBegin and Browser.downloadProgress; a
    // download that ended (done or failed) comes out, once.
    std::optional<Finished> onEvent(const std::string& method, const nlohmann::json& params);

private:
    struct Started {
        std::string frameId;
        std::string suggestedName;
    };

    std::filesystem::path _folder;
    std::filesystem::path _partial;
    std::map<std::string, Started> _started;  // by id
};

}  // namespace native
