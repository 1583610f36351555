#pragma once

#include <optional>
#include <string_view>

namespace native {

// Typed addresses that are no plain navigation to a document.

// A javascript: address runs in the page shown and loads nothing: the
// engine answers its navigation as aborted, which is no failed load.
bool runsInThePage(std::string_view url);

// The address whose source a view-source: address shows; the engine reports
// the page under that inner address.
std::optional<std::string_view> viewSourceTarget(std::string_view url);

}  // namespace native
