#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace tk {

// Where failures go that no caller can receive: an exception thrown by an
// event callback, a timer, a listener, a microtask, or a failed future that
// nobody handles. The application keeps running after a report.
struct ErrorReport {
    std::string context;  // what was running, e.g. "while handling a tap"
    std::string message;  // what() of the exception, or a description
    std::exception_ptr error;
};

using ErrorHandler = std::function<void(const ErrorReport&)>;

// what() of the exception, or a description when it is not a std::exception.
std::string errorMessage(const std::exception_ptr& error);

// Reports to the installed handler; without one, prints to standard error.
void reportError(std::exception_ptr error, std::string_view context);

// Installs a handler and returns the previous one (empty for the default).
ErrorHandler setErrorHandler(ErrorHandler handler);

// Runs fn; an exception it throws is reported with context instead of
// propagating. Returns whether fn completed normally.
bool guarded(std::string_view context, const std::function<void()>& fn);

}  // namespace tk
