#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace native {

// A file compiled into the program (cmake/embed_files.cmake), by its path
// relative to the folder it came from.
struct EmbeddedFile {
    std::string_view path;
    std::string_view bytes;
};

// The start page: every file of the repository's web/ folder ("chart/index.html").
std::span<const EmbeddedFile> startPageFiles();

// native/page_script.js and native/editing.js, the scripts the host runs in pages.
std::span<const EmbeddedFile> pageScriptFiles();

// The program's window icon, "workspace.png" (app/CMakeLists.txt draws it).
std::span<const EmbeddedFile> windowIconFiles();

// The bytes of the file at exactly `path`, if there is one.
std::optional<std::string_view> findEmbeddedFile(std::span<const EmbeddedFile> files,
                                                 std::string_view path);

}  // namespace native
