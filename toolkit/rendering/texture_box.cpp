/*
 * Keeps one frame listener at the texture source while the box is attached and turns its calls
 * into repaints. A new id moves the listener to the other texture.
 */
#include "toolkit/rendering/texture_box.h"

#include "toolkit/painting/canvas.h"

namespace tk {

RenderTexture::RenderTexture(TextureSource& source, int64_t textureId)
    : _source(source), _textureId(textureId) {}

void RenderTexture::setTextureId(int64_t textureId) {
    if (textureId == _textureId) {
        return;
    }
    _textureId = textureId;
    // A detached box has no listener to move; attach() registers with the id stored by then.
    if (attached()) {
        _stopListening();
        _listen();
    }
    markNeedsPaint();
}

void RenderTexture::attach(PipelineOwner& owner) {
    RenderBox::attach(owner);
    _listen();
}

void RenderTexture::detach() {
    // The callback captures this box, so it must not stay registered after the box leaves the
    // tree.
    _stopListening();
    RenderBox::detach();
}

void RenderTexture::_listen() {
    // 0 stands for not registered, so a repeated call adds no second listener.
    if (_listener == 0) {
        _listener = _source.addFrameListener(_textureId, [this] { markNeedsPaint(); });
    }
}

void RenderTexture::_stopListening() {
    if (_listener != 0) {
        _source.removeFrameListener(_listener);
        _listener = 0;
    }
}

void RenderTexture::paint(Canvas& canvas, Offset offset) {
    // Read at paint time: the source keeps only the newest frame, and it may
    // have been replaced since the paint was requested.
    const Image frame = _source.frame(_textureId);
    if (!frame.isEmpty()) {
        canvas.drawImage(frame, Rect::fromOffsetSize(offset, size()));
    }
}

void RenderTexture::performLayout() {
    const BoxConstraints& limits = constraints();
    setSize(limits.constrain({limits.hasBoundedWidth() ? limits.maxWidth : 0,
                              limits.hasBoundedHeight() ? limits.maxHeight : 0}));
}

}  // namespace tk
