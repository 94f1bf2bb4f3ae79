/*
 * Holds the fill and stroke properties of a path layer and exposes them both through typed setters
 * and by key. The setters hand their write to changeValue under the property's key, and setValue
 * converts a generic value and then calls those setters, so both routes register a change alike.
 * Copies for presentation bypass this and write the fields directly. The key strings in the
 * setters, value and setValue have to match.
 */
#include "platform/quartzcore/CAShapeLayer.hpp"

#include "platform/coregraphics/CGColorSpace.hpp"

#include <array>

namespace tavelo {

std::shared_ptr<CAShapeLayer> CAShapeLayer::make() {
    return std::make_shared<CAShapeLayer>();
}

CAShapeLayer::CAShapeLayer() {
    // Components run red, green, blue, alpha, so the last 1 makes the black opaque. The field is
    // assigned directly, so building a layer does not count as a change of fillColor.
    const std::array<CGFloat, 4> black{0, 0, 0, 1};
    fillColor_ = CGColor::create(CGColorSpaceCreateDeviceRGB(), black);
}

// The source arrives as a plain CALayer, hence the cast; from any other kind of layer only the
// base part is taken. A property added to the class has to be copied here too, or presentation
// copies fall back to its initial value.
CAShapeLayer::CAShapeLayer(InitLayer tag, const CALayer& layer) : CALayer(tag, layer) {
    if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&layer)) {
        path_ = shape->path_;
        fillColor_ = shape->fillColor_;
        fillRule_ = shape->fillRule_;
        strokeColor_ = shape->strokeColor_;
        lineWidth_ = shape->lineWidth_;
        lineCap_ = shape->lineCap_;
        lineJoin_ = shape->lineJoin_;
        miterLimit_ = shape->miterLimit_;
        lineDashPattern_ = shape->lineDashPattern_;
        lineDashPhase_ = shape->lineDashPhase_;
        strokeStart_ = shape->strokeStart_;
        strokeEnd_ = shape->strokeEnd_;
    }
}

// Passing *this to the copying constructor keeps the shape properties, which a clone made as a
// plain CALayer would lose.
std::shared_ptr<CALayer> CAShapeLayer::clonePresentation() const {
    return std::make_shared<CAShapeLayer>(InitLayer{}, *this);
}

// The closure captures the parameter by reference and moves from it, so it has to run before the
// setter returns, and only once. The other setters that move their argument follow the same rule.
void CAShapeLayer::setPath(CGPathRef path) {
    changeValue("path", [&] { path_ = std::move(path); });
}

void CAShapeLayer::setFillColor(CGColorRef color) {
    changeValue("fillColor", [&] { fillColor_ = std::move(color); });
}

void CAShapeLayer::setFillRule(std::string rule) {
    changeValue("fillRule", [&] { fillRule_ = std::move(rule); });
}

void CAShapeLayer::setStrokeColor(CGColorRef color) {
    changeValue("strokeColor", [&] { strokeColor_ = std::move(color); });
}

void CAShapeLayer::setLineWidth(CGFloat width) {
    changeValue("lineWidth", [&] { lineWidth_ = width; });
}

void CAShapeLayer::setLineCap(std::string cap) {
    changeValue("lineCap", [&] { lineCap_ = std::move(cap); });
}

void CAShapeLayer::setLineJoin(std::string join) {
    changeValue("lineJoin", [&] { lineJoin_ = std::move(join); });
}

void CAShapeLayer::setMiterLimit(CGFloat limit) {
    changeValue("miterLimit", [&] { miterLimit_ = limit; });
}

void CAShapeLayer::setLineDashPattern(std::vector<CGFloat> pattern) {
    changeValue("lineDashPattern", [&] { lineDashPattern_ = std::move(pattern); });
}

void CAShapeLayer::setLineDashPhase(CGFloat phase) {
    changeValue("lineDashPhase", [&] { lineDashPhase_ = phase; });
}

// Stored as given: the setter neither limits the range nor compares it with strokeEnd_.
void CAShapeLayer::setStrokeStart(CGFloat start) {
    changeValue("strokeStart", [&] { strokeStart_ = start; });
}

void CAShapeLayer::setStrokeEnd(CGFloat end) {
    changeValue("strokeEnd", [&] { strokeEnd_ = end; });
}

CAValue CAShapeLayer::value(std::string_view key) const {
    if (key == "path") return path_;
    if (key == "fillColor") return fillColor_;
    if (key == "strokeColor") return strokeColor_;
    if (key == "lineWidth") return lineWidth_;
    if (key == "miterLimit") return miterLimit_;
    if (key == "lineDashPhase") return lineDashPhase_;
    if (key == "strokeStart") return strokeStart_;
    if (key == "strokeEnd") return strokeEnd_;
    if (key == "lineDashPattern") {
        // A solid line reads as an empty value rather than an empty array; setValue turns either
        // one back into an empty pattern.
        if (lineDashPattern_.empty()) return {};
        CAValueArray array(lineDashPattern_.begin(), lineDashPattern_.end());
        return array;
    }
    return CALayer::value(key);
}

void CAShapeLayer::setValue(CAValue value, std::string_view key) {
    // Read before the last branch moves the value away. For the numeric keys a value that is not a
    // number leaves the property as it was.
    const auto number = value.number();
    if (key == "path") {
        // Unlike the numeric keys, a value of another type is not ignored here: it clears the
        // path, and the colors below behave likewise.
        auto* path = value.get<CGPathRef>();
        setPath(path ? *path : nullptr);
    } else if (key == "fillColor" || key == "strokeColor") {
        auto* color = value.get<CGColorRef>();
        CGColorRef c = color ? *color : nullptr;
        key == "fillColor" ? setFillColor(std::move(c)) : setStrokeColor(std::move(c));
    } else if (key == "lineWidth") {
        if (number) setLineWidth(*number);
    } else if (key == "miterLimit") {
        if (number) setMiterLimit(*number);
    } else if (key == "lineDashPhase") {
        if (number) setLineDashPhase(*number);
    } else if (key == "strokeStart") {
        if (number) setStrokeStart(*number);
    } else if (key == "strokeEnd") {
        if (number) setStrokeEnd(*number);
    } else if (key == "lineDashPattern") {
        // Elements that are not numbers are dropped, so 4, a color, 2 becomes 4, 2. A value that
        // is not an array leaves the pattern empty, which means a solid line.
        std::vector<CGFloat> pattern;
        if (auto* array = value.get<CAValueArray>()) {
            for (const CAValue& element : *array) {
                if (auto n = element.number()) pattern.push_back(*n);
            }
        }
        setLineDashPattern(std::move(pattern));
    } else {
        CALayer::setValue(std::move(value), key);
    }
}

} // namespace tavelo
