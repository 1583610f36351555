#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {
class EventLoop;
}

namespace native {

// What a page's file input asks for.
struct FileRequest {
    bool multiple = false;
    // The types its accept attribute names (see acceptedTypes); empty for
    // any file.
    std::vector<std::string> accept;
};

// The types that an accept attribute names (".txt, image/*"), each once and
// lowercased: extensions with their dot, and MIME types, a whole kind as
// "image/*". What is neither is left out, as browsers do. A page's attribute
// may be megabytes long: past kMaxAcceptedTypes types, or for a type longer
// than a MIME type may be (kMaxTypeLength), the rest is left out too, so that
// the chooser's filter stays one a user can read and its name a line.
inline constexpr size_t kMaxAcceptedTypes = 64;
inline constexpr size_t kMaxTypeLength = 255;
std::vector<std::string> acceptedTypes(std::string_view accept);

// The desktop's file chooser: org.freedesktop.portal.FileChooser over the
// session bus, asked on a thread of its own so that the loop never waits
// for the bus or the user.
//
// Loop thread only; the answers come as loop tasks.
class PortalFileChooser {
public:
    // The chosen files' paths (none when the user cancelled), or nothing
    // when no portal answered: then the application's own chooser is due.
    using Answer = std::function<void(std::optional<std::vector<std::string>> paths)>;

    explicit PortalFileChooser(tk::EventLoop& loop);
    // An answer still due is dropped.
    ~PortalFileChooser();
    PortalFileChooser(const PortalFileChooser&) = delete;
    PortalFileChooser& operator=(const PortalFileChooser&) = delete;

    // Offers the accepted types as the chooser's first filter, with "All
    // files" beside it.
    void choose(FileRequest request, Answer answer);

    // Longest wait for the portal to take the request (not for the user):
    // a bus without a working portal must not keep the page waiting.
    static constexpr int kCallTimeoutMs = 5000;

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
};

// The paths of file: URIs, as the portal answers; others are left out.
std::vector<std::string> pathsOfFileUris(const std::vector<std::string>& uris);

}  // namespace native
