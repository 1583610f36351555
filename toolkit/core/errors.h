#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tk {

// The base of every failure the toolkit and the models raise. The message is
// the exact text a caller sees.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : _message(std::move(message)) {}
    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& message() const { return _message; }

private:
    std::string _message;
};

// A caller passed a value that the operation cannot accept.
class ArgumentError : public Exception {
public:
    using Exception::Exception;
};

// The object is in a state in which the operation is not possible.
class StateError : public Exception {
public:
    using Exception::Exception;
};

// An index outside 0 .. length - 1.
class RangeError : public ArgumentError {
public:
    RangeError(int64_t index, int64_t length, std::string name);

    int64_t index() const { return _index; }
    int64_t length() const { return _length; }
    const std::string& name() const { return _name; }

private:
    int64_t _index;
    int64_t _length;
    std::string _name;
};

class UnimplementedError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace tk
