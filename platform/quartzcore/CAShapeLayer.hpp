/*
 * Declares a layer that adds path, fill, stroke and dash properties to CALayer. Reads return the
 * stored field, while writes go through out-of-line setters so that the base class learns of each
 * change. The same state can also be reached by key through the value and setValue overrides,
 * which pass keys they do not handle on to CALayer.
 */
#pragma once

#include "platform/coregraphics/CGPath.hpp"
#include "platform/quartzcore/CALayer.hpp"

namespace tavelo {

// Rules, caps and joins are kept as strings and the setters accept any text, so use these
// constants to avoid spellings that match none of them.
inline constexpr std::string_view kCAFillRuleNonZero = "non-zero";
inline constexpr std::string_view kCAFillRuleEvenOdd = "even-odd";
inline constexpr std::string_view kCALineCapButt = "butt";
inline constexpr std::string_view kCALineCapRound = "round";
inline constexpr std::string_view kCALineCapSquare = "square";
inline constexpr std::string_view kCALineJoinMiter = "miter";
inline constexpr std::string_view kCALineJoinRound = "round";
inline constexpr std::string_view kCALineJoinBevel = "bevel";

// A layer that fills and strokes a path in its own coordinates.
class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> make();

    CAShapeLayer();
    // Copies the properties of another layer; clonePresentation uses it to build its result.
    CAShapeLayer(InitLayer, const CALayer& layer);

    std::shared_ptr<CALayer> clonePresentation() const override;

    // The reference is to the field itself, so it shows the new path after a setPath; copy it to
    // keep the old one.
    const CGPathRef& path() const noexcept { return path_; }
    void setPath(CGPathRef path);
    // Opaque black by default; null draws no fill.
    const CGColorRef& fillColor() const noexcept { return fillColor_; }
    void setFillColor(CGColorRef color);
    const std::string& fillRule() const noexcept { return fillRule_; }
    void setFillRule(std::string rule);
    const CGColorRef& strokeColor() const noexcept { return strokeColor_; }
    void setStrokeColor(CGColorRef color);
    CGFloat lineWidth() const noexcept { return lineWidth_; }
    void setLineWidth(CGFloat width);
    const std::string& lineCap() const noexcept { return lineCap_; }
    void setLineCap(std::string cap);
    const std::string& lineJoin() const noexcept { return lineJoin_; }
    void setLineJoin(std::string join);
    CGFloat miterLimit() const noexcept { return miterLimit_; }
    void setMiterLimit(CGFloat limit);
    // Empty means a solid line.
    const std::vector<CGFloat>& lineDashPattern() const noexcept { return lineDashPattern_; }
    void setLineDashPattern(std::vector<CGFloat> pattern);
    CGFloat lineDashPhase() const noexcept { return lineDashPhase_; }
    void setLineDashPhase(CGFloat phase);
    CGFloat strokeStart() const noexcept { return strokeStart_; }
    void setStrokeStart(CGFloat start);
    CGFloat strokeEnd() const noexcept { return strokeEnd_; }
    void setStrokeEnd(CGFloat end);

    CAValue value(std::string_view keyPath) const override;
    // Ends in the typed setters, so setting by key has the same effects as calling them.
    void setValue(CAValue value, std::string_view keyPath) override;

private:
    CGPathRef path_;
    // Has no initializer here: the default constructor makes it black, the copying one takes it
    // from the source layer.
    CGColorRef fillColor_;
    std::string fillRule_{kCAFillRuleNonZero};
    CGColorRef strokeColor_;
    CGFloat lineWidth_ = 1;
    std::string lineCap_{kCALineCapButt};
    std::string lineJoin_{kCALineJoinMiter};
    CGFloat miterLimit_ = 10;
    std::vector<CGFloat> lineDashPattern_;
    CGFloat lineDashPhase_ = 0;
    // The initial pair 0 and 1 spans the whole path.
    CGFloat strokeStart_ = 0;
    CGFloat strokeEnd_ = 1;
};

} // namespace tavelo
