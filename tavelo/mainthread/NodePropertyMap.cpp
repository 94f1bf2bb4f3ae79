/*
 * Asks or refreshes the listed properties one at a time; a property added under two names is
 * visited twice, and an empty list needs no update.
 */
#include "tavelo/mainthread/NodePropertyMap.hpp"

namespace tavelo {

bool NodePropertyMap::anyPropertyNeedsUpdate(CGFloat frame) const {
    for (const auto& property : properties_) {
        if (property->requiresUpdate(frame)) return true;
    }
    return false;
}

void NodePropertyMap::updateAllProperties(CGFloat frame) {
    for (const auto& property : properties_) property->refreshValue(frame);
}

} // namespace tavelo
