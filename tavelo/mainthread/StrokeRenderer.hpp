#pragma once

#include "tavelo/mainthread/Renderable.hpp"
#include "tavelo/model/StrokeShapeItem.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace tavelo {

// The document's caps and joins as drawn: none draws as butt and as miter.
CGLineCap cgLineCap(LineCap cap) noexcept;
CGLineJoin cgLineJoin(LineJoin join) noexcept;
std::string_view shapeLayerLineCap(LineCap cap) noexcept;
std::string_view shapeLayerLineJoin(LineJoin join) noexcept;

// Strokes the path that reaches it: through its render layer's shape layer, or into a context
// (which the gradient stroke uses for its line settings).
class StrokeRenderer final : public Renderable {
public:
    using Renderable::Renderable;

    bool shouldRenderInContext() const noexcept override { return false; }
    void configureShapeLayer(CAShapeLayer& layer) override;
    // Grown by the line width on every side.
    CGRect drawingBounds(const CGRect& rect) const override;
    void draw(CGContext& context) override;
    // Width, miter limit, cap, join and the dash (a solid line without one).
    void applyStrokeSettings(CGContext& context) const;

    const CGColorRef& color() const noexcept { return color_; }
    CGFloat opacity() const noexcept { return opacity_; }
    CGFloat width() const noexcept { return width_; }
    CGFloat miterLimit() const noexcept { return miterLimit_; }
    LineCap lineCap() const noexcept { return lineCap_; }
    LineJoin lineJoin() const noexcept { return lineJoin_; }
    const std::optional<CGFloat>& dashPhase() const noexcept { return dashPhase_; }
    const std::optional<std::vector<CGFloat>>& dashLengths() const noexcept { return dashLengths_; }

    // Every new value is a change to show.
    void setColor(CGColorRef color);
    void setOpacity(CGFloat opacity);
    void setWidth(CGFloat width);
    void setMiterLimit(CGFloat limit);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setDashPhase(std::optional<CGFloat> phase);
    void setDashLengths(std::optional<std::vector<CGFloat>> lengths);

private:
    CGColorRef color_;
    CGFloat opacity_ = 0;
    CGFloat width_ = 0;
    CGFloat miterLimit_ = 0;
    LineCap lineCap_ = LineCap::none;
    LineJoin lineJoin_ = LineJoin::none;
    std::optional<CGFloat> dashPhase_;
    std::optional<std::vector<CGFloat>> dashLengths_;
};

} // namespace tavelo
