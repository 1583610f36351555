#pragma once

#include <string>

#include "toolkit/core/errors.h"
#include "toolkit/platform/channel_value.h"

namespace tk {

// An error reply from the other end of a method channel, or an error event
// of an event channel. message() is the other end's message, unchanged.
class PlatformException : public Exception {
public:
    explicit PlatformException(std::string code, std::string message = {},
                               ChannelValue details = {})
        : Exception(std::move(message)), _code(std::move(code)), _details(std::move(details)) {}

    const std::string& code() const { return _code; }
    const ChannelValue& details() const { return _details; }

private:
    std::string _code;
    ChannelValue _details;
};

// Nothing answered a method call: no handler on the channel, or the handler
// does not implement the method. A method call handler throws it to answer
// that a method is not implemented.
class MissingPluginException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace tk
