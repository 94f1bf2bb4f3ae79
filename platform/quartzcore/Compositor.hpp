#pragma once

#include "platform/coregraphics/CGContext.hpp"
#include "platform/coregraphics/CGImage.hpp"
#include "platform/quartzcore/CALayer.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

// Layers nested deeper than this below the layer being rendered are not drawn, with one warning
// per render: every level may hold an offscreen buffer as large as the target.
inline constexpr std::size_t kCompositorMaxDepth = 128;

// Receives the compositor's warnings, each saying what a frame leaves out and why (layers past
// kCompositorMaxDepth, a shadow whose bitmap cannot be made). Without a handler they go to
// standard error. The handler is called on the rendering thread; setting it returns the last one.
using CompositorWarningHandler = std::function<void(const std::string& message)>;
CompositorWarningHandler setCompositorWarningHandler(CompositorWarningHandler handler);

// The blend mode of a compositing filter name ("multiplyBlendMode", ..., "xor"); none for nil
// and for names it does not know, which composite source-over.
std::optional<CGBlendMode> blendModeForCompositingFilter(std::string_view name);

// Draws layer trees into a CGContext whose CTM maps the space the root layer is placed in (its
// superlayer's bounds coordinates, y down).
//
// Orientation, one model for drawing and geometry: a layer's own space is y-up, as Core Graphics
// draws, and the screen's space is flipped (y down), as the platform's windows are. So a layer
// under no flipped layer shows its bounds y down: paths, contents, backing stores and sublayers
// all in the same bounds coordinates, the bounds' minY edge at the top. `geometryFlipped` mirrors
// a layer's content, sublayers and mask within its bounds, and each such layer below the screen
// turns the orientation over once more; CALayer::contentsAreFlipped() tells which of the two a
// layer's drawing shows, so that a layer drawing text (y up) flips its context when it is true.
//
// Each layer draws background, contents, shape fill, shape stroke or gradient, then the
// sublayers; clipped to the bounds when `masksToBounds`, multiplied by the alpha of its mask,
// with its shadow beneath, composited with its opacity and compositing filter. A layer is an
// isolated group only when it needs one of its own (a mask, a shadow, a compositing filter over
// sublayers or several paints, an opacity below 1 over more than one paint or sublayer);
// otherwise it draws straight into the target, so a compositing filter blends with everything
// drawn beneath it there. A group's bitmap covers only the device pixels that can show: what the
// layer can cover, within its bounds when it masks to them, within its mask's extent, and within
// the target.
class Compositor {
public:
    // Every layer with its presentation values at the media time.
    static void render(const CALayer& root, double mediaTime, CGContext& context);
};

// CALayer.render(in:): the layer and its sublayers with their model values, in the layer's own
// bounds coordinates (its position, anchor point and transform are not applied).
void render(const CALayer& layer, CGContext& context);

// The backing store of a layer that draws itself: a bitmap of its bounds at its contentsScale,
// drawn by `draw(in:)` in bounds coordinates as the layer's content shows them: the first row of
// the bitmap is the bounds' minY edge, which is on top unless the layer's contents are unflipped
// (see contentsAreFlipped). A path drawn there covers the pixels a CAShapeLayer with the same
// path and bounds covers. Null for empty bounds or a bitmap beyond kCGContextMaxPixels.
CGImageRef makeBackingStore(CALayer& layer);

} // namespace tavelo
