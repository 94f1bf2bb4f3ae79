/*
 * Hashes a loop mode by its case, adding the count only for cases whose equality compares it.
 */
#include "tavelo/api/TaveloLoopMode.hpp"

#include "platform/foundation/Hasher.hpp"

std::size_t std::hash<tavelo::TaveloLoopMode>::operator()(const tavelo::TaveloLoopMode& mode) const noexcept {
    tavelo::Hasher hasher;
    hasher.combineHash(static_cast<std::size_t>(mode.kind()));
    if (mode.hasCount()) hasher.combine(mode.count());
    return hasher.finalize();
}
