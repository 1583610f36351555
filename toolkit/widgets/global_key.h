#pragma once

#include <memory>
#include <string>

#include "toolkit/core/keys.h"

namespace tk {

class Element;
class RenderBox;
class StateBase;
class Widget;

// A key that is unique in the whole tree and finds the element that carries
// it, that element's state and its render box. A widget whose GlobalKey moves
// to another parent within a frame keeps its element, state and render box.
class GlobalKey final : public Key {
public:
    bool equals(const Key& other) const override { return this == &other; }
    size_t hash() const override;
    std::string toString() const override;

    Element* currentElement() const { return _element; }
    StateBase* currentState() const;
    template <typename S>
    S* currentStateAs() const {
        return dynamic_cast<S*>(currentState());
    }
    RenderBox* currentRenderBox() const;

private:
    friend class Element;
    friend class BuildOwner;
    mutable Element* _element = nullptr;
};

using GlobalKeyPtr = std::shared_ptr<const GlobalKey>;
inline GlobalKeyPtr makeGlobalKey() {
    return std::make_shared<const GlobalKey>();
}

// The widget's key when it is a GlobalKey, else null.
const GlobalKey* globalKeyOf(const Widget& widget);

}  // namespace tk
