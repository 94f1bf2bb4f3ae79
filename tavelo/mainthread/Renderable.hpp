#pragma once

#include "platform/coregraphics/CGContext.hpp"
#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/mainthread/PassThroughOutputNode.hpp"

namespace tavelo {

// A renderer: the output of a paint node, which a render layer shows. It forwards the path that
// reaches it and keeps the paint values; the layer asks renderChanged each frame and then either
// has it configure the layer's shape layer or draw into the layer's context.
class Renderable : public PassThroughOutputNode {
public:
    using PassThroughOutputNode::PassThroughOutputNode;

    // Draws into the render layer's context rather than configuring its shape layer.
    virtual bool shouldRenderInContext() const noexcept = 0;
    // Applies the paint values to the render layer's shape layer.
    virtual void configureShapeLayer(CAShapeLayer&) {}
    // The bounds an in-context render layer needs for a path of this bounding box.
    virtual CGRect drawingBounds(const CGRect& rect) const { return rect; }
    // Adds sublayers to the shape layer, once, when the render layer is made.
    virtual void installSublayers(CAShapeLayer&) {}
    // Paints into a context whose current path is the output path.
    virtual void draw(CGContext&) {}
};

} // namespace tavelo
