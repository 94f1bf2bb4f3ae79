/*
 * Tests whether a transform is present and is the identity matrix.
 */
#include "tavelo/coreanimation/animations/LayerProperty.hpp"

namespace tavelo {

bool transformIsIdentity(const std::optional<CATransform3D>& transform) noexcept {
    return transform && CATransform3DIsIdentity(*transform);
}

} // namespace tavelo
