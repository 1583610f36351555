#include "toolkit/platform/texture_registry.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "toolkit/async/event_loop.h"
#include "toolkit/core/errors.h"

namespace tk {

struct TextureRegistry::Shared {
    EventLoop& loop;
    mutable std::mutex mutex;
    std::map<int64_t, Image> frames;  // an empty image until the first frame
    // The frame a texture's newest replaced while something still showed
    // it, kept until it can be handed back to the producer.
    std::map<int64_t, Image> retired;
    int64_t nextId = 1;
    std::set<int64_t> changed;  // since the loop last looked
    // Loop thread only.
    std::map<TextureListenerId, std::pair<int64_t, std::function<void()>>> listeners;
    TextureListenerId nextListener = 1;

    explicit Shared(EventLoop& loop) : loop(loop) {}

    // Caller holds the mutex (as for everything below).
    std::map<int64_t, Image>::iterator find(int64_t id) {
        const auto it = frames.find(id);
        if (it == frames.end()) {
            throw ArgumentError("No texture with id " + std::to_string(id));
        }
        return it;
    }

    // One wake-up covers every change until it runs.
    void markChanged(const std::shared_ptr<Shared>& self, int64_t id) {
        // Read before the insert: a non-empty set means a task is already posted and will pick up
        // this id too. Three frames of one texture published before the loop runs lead to one task
        // and one call per listener.
        const bool pending = !changed.empty();
        changed.insert(id);
        if (pending) {
            return;
        }
        // The weak pointer lets a task that runs after the registry is gone do nothing.
        loop.post([weak = std::weak_ptr<Shared>(self)] {
            if (const std::shared_ptr<Shared> shared = weak.lock()) {
                shared->tellListeners();
            }
        });
    }

    // Locks the mutex itself, so it must be entered without it. The lock ends before the callbacks
    // run, so they may call frame() or publish; the swap emptied the set, so such a publish posts
    // a new task.
    void tellListeners() {
        std::set<int64_t> ids;
        {
            std::lock_guard lock(mutex);
            ids.swap(changed);
        }
        // Copied: a listener may add or remove listeners.
        std::vector<std::pair<TextureListenerId, std::function<void()>>> due;
        for (const auto& [listener, entry] : listeners) {
            if (ids.count(entry.first) != 0) {
                due.emplace_back(listener, entry.second);
            }
        }
        for (const auto& [listener, onFrame] : due) {
            // Skips a listener that an earlier callback of this round removed.
            if (listeners.count(listener) != 0) {
                onFrame();
            }
        }
    }
};

namespace {

void checkCoverage(size_t size, int width, int height, int stride) {
    // The sign checks come first, as a negative value cast to size_t would become huge. The last
    // row counts in full: 4 x 2 at stride 6 needs 12 pixels, not 10.
    if (width <= 0 || height <= 0 || stride < width || size < size_t(stride) * size_t(height)) {
        throw ArgumentError("Frame pixels do not cover " + std::to_string(width) + " x " +
                            std::to_string(height) + " at stride " + std::to_string(stride) + ": " +
                            std::to_string(size) + " pixels given");
    }
}

// The pixels of a frame that nothing else holds, taken out of it; nothing
// otherwise. Only the registry could hand out another reference, and it no
// longer has the frame among those it shows, so the count is exact.
std::vector<uint32_t> takeIfUnshared(Image& image) {
    if (image.pixels.use_count() != 1) {
        return {};
    }
    std::vector<uint32_t> pixels = std::move(const_cast<std::vector<uint32_t>&>(*image.pixels));
    image = {};
    return pixels;
}

}  // namespace

TextureRegistry::TextureRegistry(EventLoop& loop) : _shared(std::make_shared<Shared>(loop)) {}

TextureRegistry::~TextureRegistry() = default;

int64_t TextureRegistry::registerTexture() {
    std::lock_guard lock(_shared->mutex);
    const int64_t id = _shared->nextId++;
    _shared->frames.emplace(id, Image{});
    return id;
}

void TextureRegistry::unregisterTexture(int64_t id) {
    Image dropped;  // freed after the lock is released
    Image retired;
    std::lock_guard lock(_shared->mutex);
    const auto it = _shared->find(id);
    dropped = std::move(it->second);
    _shared->frames.erase(it);
    if (const auto kept = _shared->retired.find(id); kept != _shared->retired.end()) {
        retired = std::move(kept->second);
        _shared->retired.erase(kept);
    }
    if (!dropped.isEmpty()) {
        _shared->markChanged(_shared, id);  // a view of it must stop showing its last frame
    }
}

std::vector<uint32_t> TextureRegistry::publishFrame(int64_t id, std::vector<uint32_t> pixels,
                                                    int width, int height, int stride,
                                                    bool opaque) {
    checkCoverage(pixels.size(), width, height, stride);
    // Made mutable and only shared as const, so that the pixels can be
    // handed back once nobody else holds them.
    Image frame{width, height, stride, std::make_shared<std::vector<uint32_t>>(std::move(pixels)),
                opaque};
    Image released;  // freed after the lock is released
    std::vector<uint32_t> back;
    std::lock_guard lock(_shared->mutex);
    std::swap(_shared->find(id)->second, frame);
    _shared->markChanged(_shared, id);
    // The frame replaced now is often still on screen, held by the paint
    // that showed it; the one replaced before has mostly been let go.
    Image& retired = _shared->retired[id];
    back = takeIfUnshared(retired);
    if (back.empty()) {
        back = takeIfUnshared(frame);
    }
    if (frame.pixels) {
        released = std::exchange(retired, std::move(frame));
    }
    return back;
}

Image TextureRegistry::frame(int64_t id) const {
    std::lock_guard lock(_shared->mutex);
    const auto it = _shared->frames.find(id);
    return it != _shared->frames.end() ? it->second : Image{};
}

TextureListenerId TextureRegistry::addFrameListener(int64_t id, std::function<void()> onFrame) {
    const TextureListenerId listener = _shared->nextListener++;
    _shared->listeners.emplace(listener, std::make_pair(id, std::move(onFrame)));
    return listener;
}

void TextureRegistry::removeFrameListener(TextureListenerId listener) {
    _shared->listeners.erase(listener);
}

}  // namespace tk
