/*
 * Evaluates a provider at one frame according to the kind of storage it reports; only the
 * fixed-value branch acknowledges the update.
 */
#include "tavelo/dynamic/AnyValueProvider.hpp"

namespace tavelo {

AnyValue AnyValueProvider::value(CGFloat frame) {
    AnyValueProviderStorage storage = typeErasedStorage();
    if (auto* single = std::get_if<SingleValueStorage<AnyValue>>(&storage)) {
        acknowledgeUpdate();
        // The storage is local to this call, so moving out of it leaves the provider's value
        // intact.
        return std::move(single->value);
    }
    if (auto* keyframes = std::get_if<AnyKeyframesStorage>(&storage)) {
        return keyframes->interpolate(frame);
    }
    return std::get<ClosureStorage<AnyValue>>(storage).closure(frame);
}

} // namespace tavelo
