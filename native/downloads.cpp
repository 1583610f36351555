/*
 * Finds the user's download folder, tells the engine to save into a hidden folder inside it, and
 * moves each completed file out under a free, cleaned name. behaviour() builds the command that
 * sets this up; after that onEvent() takes the engine's events, remembering a download by id when
 * it begins and handing it out when it ends. The move never overwrites: it tries one candidate
 * name after another and lets the kernel refuse the taken ones, with errno carrying the reason
 * between the helpers. An empty private path means there is no folder, and downloads are then
 * denied.
 */
#include "native/downloads.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <system_error>

namespace native {
namespace {

namespace fs = std::filesystem;

// Counted in bytes, not characters: this is the usual limit for one name on Linux file systems.
constexpr size_t kMaxNameBytes = 255;
// Past this many taken names something is wrong with the folder.
constexpr int kMaxNumberedNames = 10000;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A line XDG_DOWNLOAD_DIR="$HOME/..." or "/..." of user-dirs.dirs.
std::optional<fs::path> downloadLineOf(const std::string& line, const fs::path& home) {
    constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=\"";
    // The key ends with a quote itself, so a line holding nothing but the key passes the first two
    // tests; the size test asks for a second, closing quote.
    if (!line.starts_with(kKey) || !line.ends_with('"') || line.size() < kKey.size() + 1) {
        return std::nullopt;
    }
    const std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value.starts_with("$HOME")) {
        // For "$HOME/Files" the rest is "/Files". Its slash has to go, because joining an absolute
        // path would replace home instead of extending it.
        return home / fs::path(value.substr(5)).relative_path();
    }
    if (value.starts_with('/')) {
        return fs::path(value);
    }
    return std::nullopt;
}

// Splits "report.txt" into "report" and ".txt"; a leading dot starts no
// extension.
std::pair<std::string, std::string> stemAndExtension(const std::string& name) {
    // The last dot decides, so "a.tar.gz" splits into "a.tar" and ".gz" and is numbered as "a.tar
    // (1).gz".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {name, ""};
    }
    return {name.substr(0, dot), name.substr(dot)};
}

std::string numbered(const std::string& name, int number) {
    if (number == 0) {
        return name;
    }
    const auto [stem, extension] = stemAndExtension(name);
    return stem + " (" + std::to_string(number) + ")" + extension;
}

// Moves without replacing: the kernel refuses when the name is taken.
bool moveWithoutReplacing(const fs::path& from, const fs::path& to) {
    // On failure errno is left as the last call set it; moveToFreeName reads it to tell a taken
    // name from a real error.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // File systems without the flag: a hard link fails on a taken name too.
    if (errno == EINVAL || errno == ENOSYS) {
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            return true;
        }
    }
    return false;
}

std::string textOf(const nlohmann::json& params, const char* key) {
    const auto found = params.find(key);
    return found != params.end() && found->is_string() ? found->get<std::string>() : "";
}

std::string randomSuffix() {
    std::random_device random;
    return std::to_string(random()) + std::to_string(random());
}

}  // namespace

fs::path userDownloadFolder() {
    if (const std::string set = environment("XDG_DOWNLOAD_DIR"); !set.empty()) {
        return set;
    }
    const std::string home = environment("HOME");
    if (home.empty()) {
        return {};
    }
    const std::string config = environment("XDG_CONFIG_HOME");
    // A file that cannot be opened yields no lines, which leads to the Downloads fallback below.
    std::ifstream dirs((config.empty() ? fs::path(home) / ".config" : fs::path(config)) /
                       "user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);) {
        if (auto folder = downloadLineOf(line, home)) {
            return *folder;
        }
    }
    return fs::path(home) / "Downloads";
}

std::string safeFileName(const std::string& name) {
    std::string safe;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    for (const char c : name.substr(name.find_last_of('/') + 1)) {
        // The cast matters where char is signed: bytes of UTF-8 text above 0x7F would be negative
        // and turn into underscores.
        safe += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '_' : c;
    }
    // Takes off every leading dot and space, so ".." ends up empty and becomes "download".
    while (!safe.empty() && (safe.front() == '.' || safe.front() == ' ')) {
        safe.erase(0, 1);
    }
    while (!safe.empty() && safe.back() == ' ') {
        safe.pop_back();
    }
    if (safe.empty()) {
        return "download";
    }
    if (safe.size() > kMaxNameBytes) {
        auto [stem, extension] = stemAndExtension(safe);
        if (extension.size() > 32) {
            extension.clear();
        }
        stem.resize(kMaxNameBytes - extension.size());
        // Not in the middle of a UTF-8 sequence.
        while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80) {
            stem.pop_back();
        }
        // The loop took the continuation bytes and this takes the lead byte: of a final C3 A9, A9
        // goes above and C3 here.
        if (!stem.empty() && static_cast<unsigned char>(stem.back()) >= 0xC0) {
            stem.pop_back();
        }
        safe = stem + extension;
    }
    return safe;
}

std::optional<fs::path> moveToFreeName(const fs::path& from, const fs::path& folder,
                                       const std::string& name) {
    const std::string safe = safeFileName(name);
    for (int number = 0; number < kMaxNumberedNames; ++number) {
        std::string candidate = numbered(safe, number);
        if (candidate.size() > kMaxNameBytes) {
            // 239 bytes of the name leave 16 for the number, whose longest form, " (9999)", takes
            // 7.
            candidate = numbered(safeFileName(safe.substr(0, kMaxNameBytes - 16)), number);
        }
        const fs::path to = folder / candidate;
        if (moveWithoutReplacing(from, to)) {
            return to;
        }
        // Only a taken name is worth another number; any other error ends the search with errno as
        // it was set.
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    errno = EEXIST;
    return std::nullopt;
}

Downloads::Downloads() : Downloads(userDownloadFolder()) {}

Downloads::Downloads(fs::path folder) : _folder(std::move(folder)) {
    // _partial stays empty too, which behaviour() and the destructor take as having no folder.
    if (_folder.empty()) {
        return;
    }
    // Hidden, and ours alone: a name no other program picks. The engine
    // makes it (and the download folder) with the first download.
    _partial = _folder / (".workspace-downloads-" + randomSuffix());
}

Downloads::~Downloads() {
    if (!_partial.empty()) {
        std::error_code ignored;
        fs::remove(_partial, ignored);  // only when empty
    }
}

EngineCommand Downloads::behaviour() {
    if (_partial.empty()) {
        return {"Browser.setDownloadBehavior", {{"behavior", "deny"}}};
    }
    // With "allowAndName" the engine names each file by its guid, which is how onEvent finds it in
    // _partial. Without eventsEnabled no progress would be told.
    return {"Browser.setDownloadBehavior",
            {{"behavior", "allowAndName"},
             {"downloadPath", _partial.string()},
             {"eventsEnabled", true}}};
}

std::optional<Downloads::Finished> Downloads::onEvent(const std::string& method,
                                                      const nlohmann::json& params) {
    if (!params.is_object()) {
        return std::nullopt;
    }
    const std::string id = textOf(params, "guid");
    if (id.empty()) {
        return std::nullopt;
    }
    if (method == "Browser.downloadWillBegin") {
        _started[id] = {textOf(params, "frameId"), textOf(params, "suggestedFilename")};
        return std::nullopt;
    }
    const auto started = _started.find(id);
    const std::string state = textOf(params, "state");
    // Progress that is not final stops here, as does an id whose beginning was not seen.
    if (started == _started.end() || (state != "completed" && state != "canceled")) {
        return std::nullopt;
    }
    Finished finished{.frameId = started->second.frameId,
                      .fileName = safeFileName(started->second.suggestedName)};
    // Erased only after its texts were copied out. A second final event for the same id then finds
    // nothing, so a download is handed out once.
    _started.erase(started);
    // The id is the engine's, a name of our own folder only when it is a
    // plain name.
    if (state == "completed" && id.find('/') == std::string::npos && id != "." && id != "..") {
        // When the move fails, path stays empty, which marks the download as failed, and the file
        // stays in the private folder.
        if (auto landed = moveToFreeName(_partial / id, _folder, finished.fileName)) {
            finished.path = *landed;
            finished.fileName = landed->filename().string();
        }
    }
    return finished;
}

}  // namespace native
