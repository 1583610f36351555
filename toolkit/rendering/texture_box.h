#pragma once

#include <cstdint>

#include "toolkit/painting/texture_source.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

// Shows the newest frame of a texture scaled into the whole box, which is
// as big as its constraints allow (the minimum on an unbounded side), and
// nothing while the texture has no frame. A layer of its own: a new frame
// repaints this box and nothing else, and its pixels are drawn straight into
// the window when composited, not copied first. It takes pointer hits: a
// texture is opaque content.
class RenderTexture : public RenderBox {
public:
    // source must outlive the box's time in a tree.
    RenderTexture(TextureSource& source, int64_t textureId);

    int64_t textureId() const { return _textureId; }
    void setTextureId(int64_t textureId);

    bool isRepaintBoundary() const override { return true; }
    void paint(Canvas& canvas, Offset offset) override;
    void attach(PipelineOwner& owner) override;
    void detach() override;

protected:
    void performLayout() override;
    bool hitTestSelf(Offset) override { return true; }

private:
    void _listen();
    void _stopListening();

    TextureSource& _source;
    int64_t _textureId;
    TextureListenerId _listener = 0;
};

}  // namespace tk
