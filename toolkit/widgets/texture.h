#pragma once

#include <cstdint>

#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// Shows the newest frame that native code published under textureId in the
// binding's TextureRegistry, scaled into the whole box, which is as big as
// its parent allows. Shows nothing while the texture has no frame (or is not
// registered), and paints again whenever a new frame arrives. The box takes
// pointer events: a texture is opaque content.
class Texture : public RenderObjectWidget {
public:
    explicit Texture(int64_t textureId, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const int64_t textureId;
};

}  // namespace tk
