#pragma once

#include "platform/coregraphics/CGContext.hpp"
#include "platform/coregraphics/CGImage.hpp"
#include "platform/quartzcore/CALayer.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace tavelo {

// Layers nested deeper than this below the layer being rendered are not drawn: every level may
// hold an offscreen buffer as large as the target.
inline constexpr std::size_t kCompositorMaxDepth = 128;

// The blend mode of a compositing filter name ("multiplyBlendMode", ..., "xor"); none for nil
// and for names it does not know, which composite source-over.
std::optional<CGBlendMode> blendModeForCompositingFilter(std::string_view name);

// Draws layer trees into a CGContext whose CTM maps the space the root layer is placed in (its
// superlayer's bounds coordinates, y down).
//
// Each layer is an isolated group: background, contents, shape fill, shape stroke or gradient,
// then the sublayers; clipped to the bounds when `masksToBounds`, multiplied by the alpha of its
// mask, with its shadow beneath, then composited with its opacity and compositing filter. Groups
// are only made when the result would differ without one, and are bounded by what the layer can
// cover and by the target.
class Compositor {
public:
    // Every layer with its presentation values at the media time.
    static void render(const CALayer& root, double mediaTime, CGContext& context);
};

// CALayer.render(in:): the layer and its sublayers with their model values, in the layer's own
// bounds coordinates (its position, anchor point and transform are not applied).
void render(const CALayer& layer, CGContext& context);

// The backing store of a layer that draws itself: a bitmap of its bounds at its contentsScale,
// drawn by `draw(in:)` with a CTM that maps the bounds (y down) onto the bitmap. Null for empty
// bounds or a bitmap beyond kCGContextMaxPixels.
CGImageRef makeBackingStore(CALayer& layer);

} // namespace tavelo
