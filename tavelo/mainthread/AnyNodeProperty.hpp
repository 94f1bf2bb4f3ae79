#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"

#include <memory>

namespace tavelo {

// The type-erased animatable property of an animator node: the provider that feeds it, the one
// the document made, and its per-frame evaluation. Found by keypath, given new providers at run
// time. Main thread only.
class AnyNodeProperty {
public:
    virtual ~AnyNodeProperty() = default;

    // The provider that feeds the property now.
    virtual const std::shared_ptr<AnyValueProvider>& valueProvider() const noexcept = 0;
    // The provider made from the document.
    virtual const std::shared_ptr<AnyValueProvider>& originalValueProvider() const noexcept = 0;

    // Whether the value must be evaluated again at `frame`.
    virtual bool requiresUpdate(CGFloat frame) const = 0;
    // Evaluates the provider at `frame` and keeps the value.
    virtual void refreshValue(CGFloat frame) = 0;

    // Feeds the property from `provider` when it vends exactly the property's type; any other
    // provider is ignored.
    virtual void replaceProvider(std::shared_ptr<AnyValueProvider> provider) = 0;
    // Feeds the property from the document again.
    virtual void restoreOriginalProvider() = 0;
};

} // namespace tavelo
