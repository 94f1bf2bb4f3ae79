#pragma once

namespace tavelo {

// The type-erased animatable property of a main-thread animator node. The keypath search only
// collects and returns such properties; the main-thread engine gives them their members.
class AnyNodeProperty {
public:
    virtual ~AnyNodeProperty() = default;
};

} // namespace tavelo
