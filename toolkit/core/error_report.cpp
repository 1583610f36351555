/*
 * Turns a caught exception into a report and hands it to one process-wide handler, or to standard
 * error when none is installed. guarded catches, reportError builds the report with errorMessage,
 * and handler() holds the shared slot.
 */
#include "toolkit/core/error_report.h"

#include <cstdio>

namespace tk {
namespace {

ErrorHandler& handler() {
    static ErrorHandler installed;
    return installed;
}

}  // namespace

std::string errorMessage(const std::exception_ptr& error) {
    try {
        // Rethrowing gives access to the object behind the pointer. The pointer must not be null
        // here, which is why reportError tests it first.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void reportError(std::exception_ptr error, std::string_view context) {
    ErrorReport report{std::string(context), error ? errorMessage(error) : "no exception", error};
    if (handler()) {
        handler()(report);
        return;
    }
    std::fprintf(stderr, "Error %s: %s\n", report.context.c_str(), report.message.c_str());
}

ErrorHandler setErrorHandler(ErrorHandler next) {
    ErrorHandler previous = std::move(handler());
    handler() = std::move(next);
    return previous;
}

bool guarded(std::string_view context, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        reportError(std::current_exception(), context);
        return false;
    }
}

}  // namespace tk
