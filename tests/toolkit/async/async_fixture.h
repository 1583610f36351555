/*
 * Gives the async tests a fake-clock loop and a list of reported error messages, by swapping the
 * error handler for the lifetime of each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "toolkit/async/event_loop.h"
#include "toolkit/core/error_report.h"

namespace tk {

// The pointer must hold an exception, as rethrowing a null one is undefined behaviour. Anything
// not derived from std::exception passes through to the caller.
inline std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// A fake-clock loop and the messages of every error reported while it lives.
class AsyncTest : public ::testing::Test {
protected:
    AsyncTest()
        : _previousHandler(setErrorHandler(
              [this](const ErrorReport& report) { reports.push_back(report.message); })) {}
    // The installed handler captures this fixture, so the old one is put back before the members
    // are destroyed.
    ~AsyncTest() override { setErrorHandler(std::move(_previousHandler)); }

    std::vector<std::string> reports;
    EventLoop loop{EventLoop::ClockKind::fake};

private:
    // Declared last so that the list exists before the handler that writes to it is installed.
    ErrorHandler _previousHandler;
};

}  // namespace tk
