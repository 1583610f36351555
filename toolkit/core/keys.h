#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace tk {

// Identity of a widget among its siblings. Keys are immutable and shared.
class Key {
public:
    virtual ~Key() = default;
    virtual bool equals(const Key& other) const = 0;
    virtual size_t hash() const = 0;
    virtual std::string toString() const = 0;
};

using KeyPtr = std::shared_ptr<const Key>;

// Two absent keys are equal; an absent key never equals a present one.
bool keysEqual(const KeyPtr& a, const KeyPtr& b);

// Equal to every other ValueKey of the same value type holding an equal value.
template <typename T>
class ValueKey final : public Key {
public:
    explicit ValueKey(T value) : _value(std::move(value)) {}

    const T& value() const { return _value; }

    bool equals(const Key& other) const override {
        const auto* o = dynamic_cast<const ValueKey<T>*>(&other);
        return o != nullptr && o->_value == _value;
    }
    size_t hash() const override { return std::hash<T>{}(_value); }
    std::string toString() const override {
        if constexpr (std::is_convertible_v<T, std::string>) {
            return "[<'" + std::string(_value) + "'>]";
        } else {
            return "[<" + std::to_string(_value) + ">]";
        }
    }

private:
    T _value;
};

template <typename T>
KeyPtr makeValueKey(T value) {
    return std::make_shared<const ValueKey<T>>(std::move(value));
}

// Equal only to itself.
class UniqueKey final : public Key {
public:
    bool equals(const Key& other) const override { return this == &other; }
    size_t hash() const override { return std::hash<const void*>{}(this); }
    std::string toString() const override;
};

inline KeyPtr makeUniqueKey() {
    return std::make_shared<const UniqueKey>();
}

// Equal to every ObjectKey of the same object. Holds the object, so that its
// address is never taken by another one while the key lives.
class ObjectKey final : public Key {
public:
    explicit ObjectKey(std::shared_ptr<const void> object) : _object(std::move(object)) {}

    bool equals(const Key& other) const override {
        const auto* o = dynamic_cast<const ObjectKey*>(&other);
        return o != nullptr && o->_object == _object;
    }
    size_t hash() const override { return std::hash<const void*>{}(_object.get()); }
    std::string toString() const override;

private:
    std::shared_ptr<const void> _object;
};

}  // namespace tk
