/*
 * Adds gradient properties to a layer and opens four of them to key-value access, which is how
 * animations reach them. The setters go through changeValue, so a change on a model layer can
 * start an implicit action while a presentation copy is just assigned. value turns the lists into
 * a CAValueArray and setValue turns them back, and both pass other keys on to CALayer.
 */
#include "platform/quartzcore/CAGradientLayer.hpp"

namespace tavelo {

std::shared_ptr<CAGradientLayer> CAGradientLayer::make() {
    return std::make_shared<CAGradientLayer>();
}

CAGradientLayer::CAGradientLayer(InitLayer tag, const CALayer& layer) : CALayer(tag, layer) {
    // The source may be a plain layer, in which case the gradient properties keep their defaults.
    if (const auto* gradient = dynamic_cast<const CAGradientLayer*>(&layer)) {
        colors_ = gradient->colors_;
        locations_ = gradient->locations_;
        startPoint_ = gradient->startPoint_;
        endPoint_ = gradient->endPoint_;
        type_ = gradient->type_;
    }
}

std::shared_ptr<CALayer> CAGradientLayer::clonePresentation() const {
    return std::make_shared<CAGradientLayer>(InitLayer{}, *this);
}

void CAGradientLayer::setColors(std::vector<CGColorRef> colors) {
    changeValue("colors", [&] { colors_ = std::move(colors); });
}

void CAGradientLayer::setLocations(std::optional<std::vector<CGFloat>> locations) {
    changeValue("locations", [&] { locations_ = std::move(locations); });
}

void CAGradientLayer::setStartPoint(CGPoint point) {
    changeValue("startPoint", [&] { startPoint_ = point; });
}

void CAGradientLayer::setEndPoint(CGPoint point) {
    changeValue("endPoint", [&] { endPoint_ = point; });
}

void CAGradientLayer::setType(std::string type) {
    changeValue("type", [&] { type_ = std::move(type); });
}

CAValue CAGradientLayer::value(std::string_view key) const {
    if (key == "colors") {
        if (colors_.empty()) return {};
        return CAValueArray(colors_.begin(), colors_.end());
    }
    if (key == "locations") {
        // Missing locations read as nil but an empty list reads as an empty array, so a value read
        // here and set again keeps the difference.
        if (!locations_) return {};
        return CAValueArray(locations_->begin(), locations_->end());
    }
    if (key == "startPoint") return startPoint_;
    if (key == "endPoint") return endPoint_;
    return CALayer::value(key);
}

// Elements of the wrong kind are left out.
void CAGradientLayer::setValue(CAValue value, std::string_view key) {
    const auto* array = value.get<CAValueArray>();
    if (key == "colors") {
        std::vector<CGColorRef> colors;
        // A value that is no array, nil included, clears the colours.
        if (array) {
            for (const CAValue& element : *array) {
                if (auto* color = element.get<CGColorRef>()) colors.push_back(*color);
            }
        }
        setColors(std::move(colors));
    } else if (key == "locations") {
        if (!array) {
            setLocations(std::nullopt);
            return;
        }
        std::vector<CGFloat> locations;
        for (const CAValue& element : *array) {
            if (auto n = element.number()) locations.push_back(*n);
        }
        setLocations(std::move(locations));
    } else if (key == "startPoint") {
        // A point key given another kind of value keeps its current point, unlike the two list
        // keys.
        if (auto* point = value.get<CGPoint>()) setStartPoint(*point);
    } else if (key == "endPoint") {
        if (auto* point = value.get<CGPoint>()) setEndPoint(*point);
    } else {
        CALayer::setValue(std::move(value), key);
    }
}

} // namespace tavelo
