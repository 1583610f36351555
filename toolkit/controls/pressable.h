#pragma once

#include <functional>

#include "toolkit/semantics/semantics_properties.h"
#include "toolkit/widgets/framework.h"

namespace tk {

// Something clickable: the whole box takes the pointer, shows the click
// cursor, and builds its look anew whenever the mouse enters or leaves it or
// a press starts or ends. Without onTap it is disabled: no cursor of its own
// (what lies beneath decides), no taps, and builder always hears "neither
// hovered nor pressed"; it still follows the mouse, so it shows the hover at
// once when it is enabled under the mouse. An enabled one is a stop of Tab
// traversal: focused, it shows the focus ring, and Space or Enter press it;
// one that is no tab stop is pressed with the keyboard by what holds it (a
// tab's buttons, through keys of the tab strip). With semantics, screen
// readers know it as that, enabled, focused and pressable as it is.
class Pressable : public StatefulWidget {
public:
    using Builder = std::function<WidgetPtr(bool hovered, bool pressed)>;

    Pressable(std::function<void()> onTap, Builder builder, KeyPtr key = nullptr,
              std::optional<SemanticsProperties> semantics = std::nullopt, bool tabStop = true);
    std::unique_ptr<StateBase> createState() const override;

    const std::function<void()> onTap;
    const Builder builder;
    const std::optional<SemanticsProperties> semantics;
    const bool tabStop;
};

}  // namespace tk
