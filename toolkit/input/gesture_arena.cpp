/*
 * Settles which gesture recognizer gets each pointer. The arenas live in one map keyed by pointer
 * id: add creates an entry, close and resolve decide it as early as they can, and sweep forces a
 * decision. Each path that names a winner takes the member list out and erases the entry before
 * calling a member, so a callback that comes back in finds the old arena gone.
 */
#include "toolkit/input/gesture_arena.h"

#include <algorithm>

#include "toolkit/core/error_report.h"

namespace tk {
namespace {

void acceptGuarded(GestureArenaMember& member, int pointer) {
    guarded("while accepting a gesture", [&] { member.acceptGesture(pointer); });
}

void rejectGuarded(GestureArenaMember& member, int pointer) {
    guarded("while rejecting a gesture", [&] { member.rejectGesture(pointer); });
}

}  // namespace

void GestureArena::add(int pointer, GestureArenaMember& member) {
    _arenas[pointer].members.push_back(&member);
}

void GestureArena::close(int pointer) {
    const auto it = _arenas.find(pointer);
    if (it == _arenas.end()) {
        return;
    }
    it->second.isOpen = false;
    _tryToResolve(pointer);
}

void GestureArena::sweep(int pointer) {
    const auto it = _arenas.find(pointer);
    if (it == _arenas.end()) {
        return;
    }
    const std::vector<GestureArenaMember*> members = std::move(it->second.members);
    _arenas.erase(it);
    if (members.empty()) {
        return;
    }
    // The member added first wins, and here it hears before the losers, the reverse of
    // _resolveInFavorOf.
    acceptGuarded(*members.front(), pointer);
    for (size_t i = 1; i < members.size(); ++i) {
        rejectGuarded(*members[i], pointer);
    }
}

void GestureArena::resolve(int pointer, GestureArenaMember& member,
                           GestureDisposition disposition) {
    const auto it = _arenas.find(pointer);
    if (it == _arenas.end()) {
        return;
    }
    Arena& arena = it->second;
    const auto found = std::find(arena.members.begin(), arena.members.end(), &member);
    if (found == arena.members.end()) {
        return;
    }
    if (disposition == GestureDisposition::rejected) {
        arena.members.erase(found);
        // A member that accepted early may still leave before close; a stale pointer here would
        // later hand it the win.
        if (arena.eagerWinner == &member) {
            arena.eagerWinner = nullptr;
        }
        rejectGuarded(member, pointer);
        // The member's rejectGesture may have resolved the arena meanwhile.
        const auto after = _arenas.find(pointer);
        if (after != _arenas.end() && !after->second.isOpen) {
            _tryToResolve(pointer);
        }
        return;
    }
    if (arena.isOpen) {
        // The first early acceptance stands: if B and then C accept while the arena is open, B
        // wins at close.
        if (arena.eagerWinner == nullptr) {
            arena.eagerWinner = &member;
        }
        return;
    }
    _resolveInFavorOf(pointer, member);
}

void GestureArena::_tryToResolve(int pointer) {
    // operator[] would create an open arena for an unknown pointer, so callers first check that
    // the entry exists. With several members and no eager winner nothing happens, and the arena
    // waits for resolve or sweep.
    Arena& arena = _arenas[pointer];
    if (arena.members.empty()) {
        _arenas.erase(pointer);
    } else if (arena.members.size() == 1) {
        _resolveInFavorOf(pointer, *arena.members.front());
    } else if (arena.eagerWinner != nullptr) {
        _resolveInFavorOf(pointer, *arena.eagerWinner);
    }
}

void GestureArena::_resolveInFavorOf(int pointer, GestureArenaMember& winner) {
    // The arena is gone before anyone hears of the outcome, so members that
    // react by resolving again find nothing left to change.
    const std::vector<GestureArenaMember*> members = std::move(_arenas[pointer].members);
    _arenas.erase(pointer);
    // Losers are told first, so they have ended their part before the winner starts.
    for (GestureArenaMember* member : members) {
        if (member != &winner) {
            rejectGuarded(*member, pointer);
        }
    }
    acceptGuarded(winner, pointer);
}

}  // namespace tk
