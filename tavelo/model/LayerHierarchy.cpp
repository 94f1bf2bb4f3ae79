/*
 * Works out the parent links between the layers of one composition and guards nested
 * precompositions against endless recursion. resolvedParents turns parent indices into list
 * positions by way of layerIndexTable, then cuts the cycles so that following parents always ends.
 * PrecompositionPath keeps a stack of asset names: enter pushes one, and the Scope it returns pops
 * it again.
 */
#include "tavelo/model/LayerHierarchy.hpp"

#include "tavelo/core/TaveloLogger.hpp"

#include <algorithm>
#include <cmath>

namespace tavelo {

std::unordered_map<std::int64_t, std::size_t> layerIndexTable(const LayerModelList& layers) {
    std::unordered_map<std::int64_t, std::size_t> table;
    table.reserve(layers.size());
    for (std::size_t position = 0; position < layers.size(); ++position) {
        // Overwrites an earlier entry: for the indices 1, 2, 1 the table maps 1 to position 2 and
        // 2 to position 1.
        table.insert_or_assign(layers[position]->index, position);
    }
    return table;
}

std::vector<std::optional<std::size_t>> resolvedParents(const LayerModelList& layers) {
    const auto table = layerIndexTable(layers);
    std::vector<std::optional<std::size_t>> parents(layers.size());
    for (std::size_t position = 0; position < layers.size(); ++position) {
        if (const auto& parent = layers[position]->parent) {
            if (auto found = table.find(*parent); found != table.end()) {
                parents[position] = found->second;
            }
        }
    }

    // Every layer has at most one parent link, so each walk up a chain either ends or runs into a
    // cycle; marking the layers of the current walk finds each cycle once, in linear time.
    enum class Mark : unsigned char { unvisited, onWalk, done };
    std::vector<Mark> marks(layers.size(), Mark::unvisited);
    std::vector<std::size_t> walk;
    for (std::size_t start = 0; start < layers.size(); ++start) {
        walk.clear();
        std::optional<std::size_t> current = start;
        while (current && marks[*current] == Mark::unvisited) {
            marks[*current] = Mark::onWalk;
            walk.push_back(*current);
            current = parents[*current];
        }
        // Take links 0 to 1, 1 to 2 and 2 to 1. The walk is 0, 1, 2 and stops at 1, so layers 1
        // and 2 lose their links while 0 keeps its link to 1. Stopping at a done layer means the
        // chain joins one already handled, and nothing is cut.
        if (current && marks[*current] == Mark::onWalk) {
            // The walk closed on itself: the layers from `current` to the end of the walk form the cycle.
            auto first = std::find(walk.begin(), walk.end(), *current);
            for (auto it = first; it != walk.end(); ++it) {
                parents[*it] = std::nullopt;
            }
        }
        // Done after the cycle check, because onWalk must mark the layers of the current walk
        // only.
        for (auto layer : walk) {
            marks[layer] = Mark::done;
        }
    }
    return parents;
}

double usableTimeStretch(const LayerModel& layer) noexcept {
    // A negative stretch is kept; only zero, infinities and NaN are replaced.
    return layer.timeStretch != 0 && std::isfinite(layer.timeStretch) ? layer.timeStretch : 1;
}

PrecompositionPath::Scope::~Scope() {
    // A moved-from scope has a null path, so each entry is popped once. The last entry is the one
    // removed, so scopes must end in the reverse order of entering, and the path must outlive
    // them.
    if (_path) {
        _path->_assets.pop_back();
    }
}

std::optional<PrecompositionPath::Scope> PrecompositionPath::enter(std::string_view assetID) {
    if (std::find(_assets.begin(), _assets.end(), assetID) != _assets.end()) {
        TaveloLogger::shared()->warn([&] {
            return "Precomposition asset \"" + std::string(assetID) +
                   "\" contains itself; the repeated precomposition is left out";
        });
        return std::nullopt;
    }
    // With 64 assets on the path, the next one is refused.
    if (_assets.size() >= kMaxPrecompositionDepth) {
        TaveloLogger::shared()->warn([&] {
            return "Precomposition asset \"" + std::string(assetID) + "\" nests deeper than " +
                   std::to_string(kMaxPrecompositionDepth) + " precompositions; it is left out";
        });
        return std::nullopt;
    }
    _assets.emplace_back(assetID);
    return Scope(*this);
}

} // namespace tavelo
