#pragma once

#include "platform/quartzcore/CALayer.hpp"

namespace tavelo {

inline constexpr std::string_view kCAGradientLayerAxial = "axial";
inline constexpr std::string_view kCAGradientLayerRadial = "radial";

// A layer filled with a gradient over its bounds; points are unit coordinates of the bounds.
class CAGradientLayer : public CALayer {
public:
    static std::shared_ptr<CAGradientLayer> make();

    CAGradientLayer() = default;
    CAGradientLayer(InitLayer, const CALayer& layer);

    std::shared_ptr<CALayer> clonePresentation() const override;

    // Empty reads as nil through key-value access.
    const std::vector<CGColorRef>& colors() const noexcept { return colors_; }
    void setColors(std::vector<CGColorRef> colors);
    // None spreads the colours evenly; an empty list is kept as given.
    const std::optional<std::vector<CGFloat>>& locations() const noexcept { return locations_; }
    void setLocations(std::optional<std::vector<CGFloat>> locations);
    CGPoint startPoint() const noexcept { return startPoint_; }
    void setStartPoint(CGPoint point);
    CGPoint endPoint() const noexcept { return endPoint_; }
    void setEndPoint(CGPoint point);
    const std::string& type() const noexcept { return type_; }
    void setType(std::string type);

    CAValue value(std::string_view keyPath) const override;
    void setValue(CAValue value, std::string_view keyPath) override;

private:
    std::vector<CGColorRef> colors_;
    std::optional<std::vector<CGFloat>> locations_;
    CGPoint startPoint_{0.5, 0};
    CGPoint endPoint_{0.5, 1};
    std::string type_{kCAGradientLayerAxial};
};

} // namespace tavelo
