/*
 * Asks the desktop portal for files over D-Bus and turns its reply into local paths. choose starts
 * a detached thread that runs askPortal; this opens a private connection, listens for the
 * request's Response signal, sends OpenFile with the filters and runs a GLib main loop until
 * onResponse has stored the paths. The result is then posted to the event loop, unless the chooser
 * has been destroyed meanwhile, which the thread learns from the state it shares with the chooser.
 */
#include "native/file_chooser.h"

#include <gio/gio.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "toolkit/async/event_loop.h"

namespace native {

// Owned by the chooser and by each running request thread, so it lasts until the later of them
// ends. The mutex guards loop: the destructor clears it, and a finishing thread tests and uses it,
// under the same lock.
struct PortalFileChooser::Shared {
    explicit Shared(tk::EventLoop& loop) : loop(&loop) {}
    std::mutex mutex;
    tk::EventLoop* loop;  // null once the chooser is gone
};

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr guint32 kResponseSuccess = 0;
constexpr const char* kAllFiles = "All files";

template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Variant = std::unique_ptr<GVariant, Freer<GVariant, g_variant_unref>>;

// One private connection, owned by the asking thread: the shared bus
// connection would deliver our signals to whichever context subscribed
// first.
struct Connection {
    GDBusConnection* bus = nullptr;
    ~Connection() {
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
    }
};

GDBusConnection* openSessionBus() {
    // Without an address GLib would start a bus of its own through X11:
    // where there is none, there is no portal either.
    const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        return nullptr;
    }
    GError* error = nullptr;
    // The message bus flag makes GLib register with the bus, which gives the connection the unique
    // name that requestPath reads. A failure shows as a null result; its error text is dropped.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_clear_error(&error);
    return bus;
}

// The object path of the request that the portal makes for token
// (org.freedesktop.portal.Request).
std::string requestPath(GDBusConnection* bus, const std::string& token) {
    // For the unique name ":1.42" and the token "workspace7" this gives
    // "/org/freedesktop/portal/desktop/request/1_42/workspace7".
    std::string sender = g_dbus_connection_get_unique_name(bus);
    sender.erase(0, 1);  // the leading ':'
    for (char& c : sender) {
        if (c == '.') {
            c = '_';
        }
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// A glob that matches extension (".txt") in either case, as the chooser's
// globs are case-sensitive: "*.[tT][xX][tT]".
std::string globOf(const std::string& extension) {
    std::string glob = "*";
    for (const char c : extension) {
        // Expects the lowercase form that acceptedTypes produces: an uppercase letter would be
        // copied as it is and match only itself. ".7z" becomes "*.7[zZ]".
        if (c >= 'a' && c <= 'z') {
            glob += {'[', c, char(c - 'a' + 'A'), ']'};
        } else {
            glob += c;
        }
    }
    return glob;
}

constexpr guint32 kGlobPattern = 0;
constexpr guint32 kMimePattern = 1;

// A filter of the portal, (sa(us)): its name and its patterns.
GVariant* filterOf(const std::string& name, const std::vector<std::string>& types) {
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    for (const std::string& type : types) {
        if (type.starts_with('.')) {
            g_variant_builder_add(&patterns, "(us)", kGlobPattern, globOf(type).c_str());
        } else {
            g_variant_builder_add(&patterns, "(us)", kMimePattern, type.c_str());
        }
    }
    return g_variant_new("(sa(us))", name.c_str(), &patterns);
}

GVariant* allFilesFilter() {
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    g_variant_builder_add(&patterns, "(us)", kGlobPattern, "*");
    return g_variant_new("(sa(us))", kAllFiles, &patterns);
}

// The accepted types as the filter shown first, and "All files".
void addFilters(GVariantBuilder& options, const std::vector<std::string>& accept) {
    if (accept.empty()) {
        return;
    }
    std::string name;
    for (const std::string& type : accept) {
        name += (name.empty() ? "" : ", ") + type;
    }
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add_value(&filters, filterOf(name, accept));
    g_variant_builder_add_value(&filters, allFilesFilter());
    g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    // Built a second time, because the filters array has already taken over the first value.
    g_variant_builder_add(&options, "{sv}", "current_filter", filterOf(name, accept));
}

struct Waiting {
    GMainLoop* loop;
    std::optional<std::vector<std::string>> paths;
};

void onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, gpointer data) {
    auto* waiting = static_cast<Waiting*>(data);
    // Starts as a code other than success. Any such code leaves uris empty, so the answer is then
    // an empty list, not a missing one.
    guint32 response = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    std::vector<std::string> uris;
    if (response == kResponseSuccess && results) {
        const gchar** list = nullptr;
        // The lookup fails when the key is missing or has another type. "^a&s" allocates the array
        // but borrows its strings from results, so they are copied before results is released, and
        // only the array is freed.
        if (g_variant_lookup(results, "uris", "^a&s", &list) && list) {
            for (const gchar** uri = list; *uri; ++uri) {
                uris.emplace_back(*uri);
            }
            g_free(list);
        }
    }
    if (results) {
        g_variant_unref(results);
    }
    // Cancelled or failed in the portal: the user saw it and chose nothing.
    waiting->paths = pathsOfFileUris(uris);
    g_main_loop_quit(waiting->loop);
}

// Runs on the asking thread: the chosen paths, or nothing when no portal
// took the request.
std::optional<std::vector<std::string>> askPortal(const FileRequest& request) {
    const bool multiple = request.multiple;
    GMainContext* context = g_main_context_new();
    // GLib delivers a signal to the context that was the thread's default when it was subscribed
    // to. The push must therefore come before the subscription, and the loop must run on this same
    // context.
    g_main_context_push_thread_default(context);
    std::optional<std::vector<std::string>> chosen;
    {
        Connection connection{openSessionBus()};
        if (connection.bus) {
            std::random_device random;
            const std::string token = "workspace" + std::to_string(random());
            Waiting waiting{g_main_loop_new(context, false), std::nullopt};
            // Subscribed before the call, so that a quick answer is not missed.
            const guint subscription = g_dbus_connection_signal_subscribe(
                connection.bus, kPortalName, kRequest, "Response",
                requestPath(connection.bus, token).c_str(), nullptr,
                G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, onResponse, &waiting, nullptr);
            GVariantBuilder options;
            g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
            // The token must be the one in the subscribed path, or the Response would come under a
            // path that nothing here listens to.
            g_variant_builder_add(&options, "{sv}", "handle_token",
                                  g_variant_new_string(token.c_str()));
            g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(multiple));
            g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(true));
            addFilters(options, request.accept);
            GError* error = nullptr;
            Variant reply(g_dbus_connection_call_sync(
                connection.bus, kPortalName, kPortalPath, kFileChooser, "OpenFile",
                g_variant_new("(ssa{sv})", "", multiple ? "Open Files" : "Open File", &options),
                G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                PortalFileChooser::kCallTimeoutMs, nullptr, &error));
            // Without a reply, after an error or the timeout, chosen stays unset. Otherwise the
            // loop runs with no time limit until onResponse quits it; a signal that came during
            // the call is queued in the context and handled here.
            if (reply) {
                g_main_loop_run(waiting.loop);
                chosen = std::move(waiting.paths);
            }
            g_clear_error(&error);
            // The subscription holds a pointer to waiting, so it has to end before waiting goes
            // out of scope.
            g_dbus_connection_signal_unsubscribe(connection.bus, subscription);
            g_main_loop_unref(waiting.loop);
        }
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return chosen;
}

// RFC 6838's characters of a type or subtype name.
bool isMimeName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               std::string_view("!#$&^_.+-").find(c) != std::string_view::npos;
    });
}

bool isAcceptedType(std::string_view type) {
    if (type.size() > kMaxTypeLength) {
        return false;
    }
    if (type.starts_with('.')) {
        // A lone dot is refused, and so are glob characters, so that globOf can copy the text
        // without adding wildcards: ".tar.gz" passes, ".t*" does not.
        return type.size() > 1 && type.find_first_of("/\\*?[] \t") == std::string_view::npos;
    }
    const size_t slash = type.find('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    const std::string_view subtype = type.substr(slash + 1);
    return isMimeName(type.substr(0, slash)) && (subtype == "*" || isMimeName(subtype));
}

}  // namespace

std::vector<std::string> acceptedTypes(std::string_view accept) {
    std::vector<std::string> types;
    while (!accept.empty() && types.size() < kMaxAcceptedTypes) {
        // After the last comma find returns npos, which min turns into the length of the rest; the
        // min below keeps remove_prefix from going past the end.
        const size_t comma = std::min(accept.find(','), accept.size());
        std::string_view token = accept.substr(0, comma);
        accept.remove_prefix(std::min(comma + 1, accept.size()));
        const size_t first = token.find_first_not_of(" \t\n\r\f");
        if (first == std::string_view::npos) {
            continue;
        }
        token = token.substr(first, token.find_last_not_of(" \t\n\r\f") - first + 1);
        std::string type(token);
        std::transform(type.begin(), type.end(), type.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (isAcceptedType(type) && std::find(types.begin(), types.end(), type) == types.end()) {
            types.push_back(std::move(type));
        }
    }
    return types;
}

std::vector<std::string> pathsOfFileUris(const std::vector<std::string>& uris) {
    std::vector<std::string> paths;
    for (const std::string& uri : uris) {
        // Null for a URI that cannot be turned into a local path, so the result can be shorter
        // than uris; the order stays.
        if (gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr)) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    return paths;
}

PortalFileChooser::PortalFileChooser(tk::EventLoop& loop)
    : _shared(std::make_shared<Shared>(loop)) {}

// Waits for a thread that is just posting its answer; one that finishes later finds loop null and
// posts nothing.
PortalFileChooser::~PortalFileChooser() {
    const std::lock_guard lock(_shared->mutex);
    _shared->loop = nullptr;
}

void PortalFileChooser::choose(FileRequest request, Answer answer) {
    // Detached: the user may keep the portal's dialog open for as long as
    // they like, and the chooser may go meanwhile.
    std::thread([shared = _shared, request = std::move(request), answer = std::move(answer)]() mutable {
        // Runs without the lock, since it can last as long as the user's dialog and would
        // otherwise block the destructor.
        auto chosen = askPortal(request);
        // Held across the post, so that the chooser cannot be destroyed between the test of loop
        // and its use.
        const std::lock_guard lock(shared->mutex);
        if (shared->loop) {
            shared->loop->post([answer = std::move(answer), chosen = std::move(chosen)]() mutable {
                answer(std::move(chosen));
            });
        }
    }).detach();
}

}  // namespace native
