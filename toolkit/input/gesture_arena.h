#pragma once

#include <map>
#include <vector>

namespace tk {

enum class GestureDisposition { accepted, rejected };

// A recognizer competing for a pointer. Exactly one member of an arena gets
// acceptGesture; every other member gets rejectGesture, each once.
class GestureArenaMember {
public:
    virtual ~GestureArenaMember() = default;
    virtual void acceptGesture(int pointer) = 0;
    virtual void rejectGesture(int pointer) = 0;
};

// Decides which recognizer owns the gesture of each pointer.
//
// The members join while the down event is dispatched; close() follows once
// every hit target has seen the down. From then on the arena resolves as
// soon as it can: a member that accepts wins (an acceptance while the arena
// is still open waits for close), a member alone in a closed arena wins, and
// sweep() on up gives the win to the first member if nobody has won yet.
// After the win the arena of that pointer is gone; later calls for it do
// nothing.
//
// A member must leave (resolve rejected) before it is destroyed. Exceptions
// thrown by a member's acceptGesture/rejectGesture are reported and do not
// stop the resolution.
class GestureArena {
public:
    void add(int pointer, GestureArenaMember& member);
    void close(int pointer);
    void sweep(int pointer);
    // Rejected: the member leaves and gets rejectGesture; the arena may then
    // resolve. Accepted: the member wins (or waits for close as eager winner).
    // Nothing happens for a member that is not (or no more) in the arena.
    void resolve(int pointer, GestureArenaMember& member, GestureDisposition disposition);

    bool hasArena(int pointer) const { return _arenas.count(pointer) != 0; }

private:
    struct Arena {
        std::vector<GestureArenaMember*> members;
        bool isOpen = true;
        GestureArenaMember* eagerWinner = nullptr;
    };

    void _tryToResolve(int pointer);
    void _resolveInFavorOf(int pointer, GestureArenaMember& winner);

    std::map<int, Arena> _arenas;
};

}  // namespace tk
