#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/dynamic/KeypathSearchable.hpp"
#include "tavelo/mainthread/AnyNodeProperty.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tavelo {

// The property set of an animator node: its animatable properties under their keypath names,
// and the same properties as a list in the order they were added (a property under two names
// stands twice). As a searchable node it has the properties and no children or layer.
class NodePropertyMap : public KeypathSearchable {
public:
    const std::vector<std::shared_ptr<AnyNodeProperty>>& properties() const noexcept { return properties_; }

    // Whether any property must be evaluated at `frame`; stops at the first that must.
    bool anyPropertyNeedsUpdate(CGFloat frame) const;
    // Evaluates every property at `frame`, in list order.
    void updateAllProperties(CGFloat frame);

    std::string keypathName() const override { return keypathName_; }
    Properties keypathProperties() const override { return keypathProperties_; }
    Children childKeypaths() const override { return {}; }
    std::shared_ptr<CALayer> keypathLayer() const override { return nullptr; }

protected:
    explicit NodePropertyMap(std::string keypathName) : keypathName_(std::move(keypathName)) {}

    // Lists `property` under `name`; returns it for the typed field.
    template <class Property>
    std::shared_ptr<Property> add(std::string name, std::shared_ptr<Property> property) {
        keypathProperties_.emplace(std::move(name), property);
        properties_.push_back(property);
        return property;
    }

private:
    std::string keypathName_;
    Properties keypathProperties_;
    std::vector<std::shared_ptr<AnyNodeProperty>> properties_;
};

} // namespace tavelo
