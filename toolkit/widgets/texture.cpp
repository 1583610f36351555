#include "toolkit/widgets/texture.h"

#include "toolkit/painting/canvas.h"
#include "toolkit/platform/texture_registry.h"
#include "toolkit/widgets/binding.h"

namespace tk {
namespace {

class RenderTexture : public RenderBox {
public:
    RenderTexture(const TextureRegistry& registry, int64_t textureId)
        : _registry(registry), _textureId(textureId) {}

    void setTextureId(int64_t textureId) {
        if (textureId != _textureId) {
            _textureId = textureId;
            markNeedsPaint();
        }
    }

    void paint(Canvas& canvas, Offset offset) override {
        // Read at paint time: the registry keeps only the newest frame, and
        // it may have been replaced since the paint was requested.
        const Image frame = _registry.frame(_textureId);
        if (!frame.isEmpty()) {
            canvas.drawImage(frame, Rect::fromOffsetSize(offset, size()));
        }
    }

protected:
    // As big as allowed; an unbounded side takes its minimum.
    void performLayout() override {
        const BoxConstraints& limits = constraints();
        setSize(limits.constrain({limits.hasBoundedWidth() ? limits.maxWidth : 0,
                                  limits.hasBoundedHeight() ? limits.maxHeight : 0}));
    }

    bool hitTestSelf(Offset) override { return true; }

private:
    const TextureRegistry& _registry;
    int64_t _textureId;
};

}  // namespace

Texture::Texture(int64_t textureId, KeyPtr key)
    : RenderObjectWidget(std::move(key), {}), textureId(textureId) {}

RenderBoxPtr Texture::createRenderObject(BuildContext& context) const {
    return std::make_shared<RenderTexture>(context.binding().textures(), textureId);
}

void Texture::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    static_cast<RenderTexture&>(renderObject).setTextureId(textureId);
}

}  // namespace tk
