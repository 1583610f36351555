/*
 * Holds the non-template helpers through which futures report unhandled errors and reject misuse.
 */
#include "toolkit/async/future.h"

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"

namespace tk::detail {

void reportUnhandled(std::exception_ptr error) {
    reportError(std::move(error), "in an asynchronous operation that nobody waits for");
}

void throwAlreadyCompleted() {
    throw StateError("Future already completed");
}

std::exception_ptr requireError(std::exception_ptr error) {
    // FutureState reads a null error as success, although no value would be set.
    if (!error) {
        throw ArgumentError("An asynchronous error needs an exception");
    }
    return error;
}

}  // namespace tk::detail
