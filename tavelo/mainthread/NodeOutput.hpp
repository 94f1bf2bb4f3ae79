#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGPath.hpp"

#include <memory>

namespace tavelo {

// What an animator node hands downstream: a path built from everything up to the node, and
// whether it changed. Outputs form a chain beside the node chain. Main thread only.
class NodeOutput {
public:
    virtual ~NodeOutput() = default;

    // The output of the node before, or none.
    virtual const std::shared_ptr<NodeOutput>& parent() const noexcept = 0;
    virtual CGPathRef outputPath() const = 0;
    virtual bool isEnabled() const noexcept = 0;
    virtual void setIsEnabled(bool enabled) = 0;
    // Whether anything up to this output changed at `frame`; may rebuild the path.
    virtual bool outputChanged(CGFloat frame) = 0;
};

} // namespace tavelo
