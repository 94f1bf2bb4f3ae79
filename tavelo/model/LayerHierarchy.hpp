#pragma once

#include "tavelo/model/LayerModel.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavelo {

// How both engines read the layers of one composition, so that they build the same tree.
// A composition lists its layers front to back (the first is drawn on top); a track matte is
// the layer just before the layer it mattes.

// The position in `layers` of each layer index; of duplicate indices the later layer wins.
std::unordered_map<std::int64_t, std::size_t> layerIndexTable(const LayerModelList& layers);

// For every layer of `layers`, the position of its parent in the same list. A parent index that
// names no layer is no parent, and every link that takes part in a cycle (a layer parented to
// itself, A to B to A) is dropped, which unparents the layers of the cycle; a layer parented into a
// cycle keeps its link, so every chain ends.
std::vector<std::optional<std::size_t>> resolvedParents(const LayerModelList& layers);

// The time stretch a layer's local time is divided by: a stretch of 0 or one that is not finite
// would give no local time, and counts as 1.
double usableTimeStretch(const LayerModel& layer) noexcept;

// The precomposition assets being built, outermost first. A precomposition whose asset is already
// on the path (an asset that contains itself, directly or through others), or that would nest
// deeper than kMaxPrecompositionDepth, is built as nothing. Documents nest a few levels; each
// level recurses once more in both engines' builders and adds a level to every draw, so 64 leaves
// wide room and keeps both bounded.
class PrecompositionPath {
public:
    static constexpr std::size_t kMaxPrecompositionDepth = 64;

    // Leaves the asset when it goes out of scope.
    class Scope {
    public:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope(Scope&& other) noexcept : _path(other._path) { other._path = nullptr; }
        ~Scope();

    private:
        friend class PrecompositionPath;
        explicit Scope(PrecompositionPath& path) : _path(&path) {}
        PrecompositionPath* _path;
    };

    // Enters the asset, or logs a warning through the shared logger and answers nothing when the
    // asset repeats one on the path or the path is as deep as the limit.
    std::optional<Scope> enter(std::string_view assetID);

    std::size_t depth() const noexcept { return _assets.size(); }

private:
    std::vector<std::string> _assets;
};

} // namespace tavelo
