// Reads arbitrary bytes as a shape layer's items, builds the main-thread node tree of those the
// keyed decoder accepts, and plays a few frames through the nodes and render layers, drawing the
// layers that draw themselves. Nothing may crash, hang or read outside its data (trims, rounded
// corners, dashes and gradient data come straight from the document).
#include "FuzzInput.hpp"
#include "platform/coregraphics/CGContext.hpp"
#include "tavelo/mainthread/NodeTree.hpp"
#include "tavelo/mainthread/ShapeRenderLayer.hpp"
#include "tavelo/model/ShapeItem.hpp"

#include <cstdint>

namespace {

using namespace tavelo;

void drawAll(CALayer& layer, CGContext& context) {
    if (auto* render = dynamic_cast<ShapeRenderLayer*>(&layer); render && render->renderer()->shouldRenderInContext()) {
        context.saveGState();
        render->draw(context);
        context.restoreGState();
    }
    for (const auto& sublayer : layer.sublayers()) drawAll(*sublayer, context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto items = fuzz::decodedShapes(data, size);
    if (!items) return 0;
    const NodeTree tree = makeNodeTree(*items);
    auto container = std::make_shared<ShapeContainerLayer>();
    for (const auto& layer : tree.renderContainers) container->addRenderLayer(layer);
    const CGContextRef context = CGContext::makeRGBA(16, 16);
    bool forced = true;
    for (const double frame : {0.0, 1.5, 30.0, -4.0, 1e6}) {
        if (tree.rootNode) tree.rootNode->refreshTree(frame, forced);
        container->updateRenderTree(frame);
        forced = false;
    }
    drawAll(*container, *context);
    return 0;
}
