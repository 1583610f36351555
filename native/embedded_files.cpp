/*
 * Finds a compiled-in file by scanning the table for an identical path. The result is a view into
 * the table's bytes, not a copy.
 */
#include "native/embedded_files.h"

#include <algorithm>

namespace native {

std::optional<std::string_view> findEmbeddedFile(std::span<const EmbeddedFile> files,
                                                 std::string_view path) {
    const auto found =
        std::ranges::find_if(files, [&](const EmbeddedFile& file) { return file.path == path; });
    if (found == files.end()) {
        return std::nullopt;
    }
    return found->bytes;
}

}  // namespace native
