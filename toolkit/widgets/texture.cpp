/*
 * Binds a texture id to a RenderTexture, which is given the binding's texture registry at
 * creation; a later update changes only the id on the same render object.
 */
#include "toolkit/widgets/texture.h"

#include "toolkit/platform/texture_registry.h"
#include "toolkit/rendering/texture_box.h"
#include "toolkit/widgets/binding.h"

namespace tk {

Texture::Texture(int64_t textureId, KeyPtr key)
    : RenderObjectWidget(std::move(key), nullptr), textureId(textureId) {}

RenderBoxPtr Texture::createRenderObject(BuildContext& context) const {
    return std::make_shared<RenderTexture>(context.binding().textures(), textureId);
}

void Texture::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    static_cast<RenderTexture&>(renderObject).setTextureId(textureId);
}

}  // namespace tk
