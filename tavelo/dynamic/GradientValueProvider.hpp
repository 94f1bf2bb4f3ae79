#pragma once

#include "platform/foundation/UUID.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"

#include <functional>
#include <utility>
#include <variant>
#include <vector>

namespace tavelo {

// Gradient colours and their locations, vended in the layout of a document's gradient: for each
// colour its location, red, green and blue; then, when any colour is translucent, for each
// colour its location and alpha. A colour without a location of its own is spread evenly by
// its index (a lone colour sits at 0); extra locations are ignored.
class GradientValueProvider final : public ValueProvider<std::vector<double>> {
public:
    using ColorsBlock = std::function<std::vector<TaveloColor>(CGFloat frame)>;
    using LocationsBlock = std::function<std::vector<double>(CGFloat frame)>;

    explicit GradientValueProvider(std::vector<TaveloColor> colors, std::vector<double> locations = {});
    // No locations block gives no locations.
    explicit GradientValueProvider(ColorsBlock block, LocationsBlock locations = nullptr);

    const std::vector<TaveloColor>& colors() const noexcept { return colors_; }
    const std::vector<double>& locations() const noexcept { return locations_; }
    // Both recompute the value and mark an update.
    void setColors(std::vector<TaveloColor> colors);
    void setLocations(std::vector<double> locations);

    // The current gradient value: of the colours and locations, or of the blocks' last results
    // (empty until the blocks have run once).
    const std::vector<double>& value() const noexcept { return value_; }
    using AnyValueProvider::value;

    // The closure of a provider made from blocks refers to the provider: it is valid while the
    // provider lives.
    ValueProviderStorage<std::vector<double>> storage() const override;
    // A gradient keeps reporting updates: taking its value does not acknowledge them.
    bool hasUpdate(CGFloat frame) const override;

    // By the colours and locations or new identifier the provider was made with.
    friend bool operator==(const GradientValueProvider& a, const GradientValueProvider& b) {
        return a.identity_ == b.identity_;
    }

private:
    using Identity = std::variant<std::pair<std::vector<TaveloColor>, std::vector<double>>, UUID>;

    std::vector<TaveloColor> colors_;
    std::vector<double> locations_;
    bool hasUpdate_ = true;
    ColorsBlock block_;
    LocationsBlock locationsBlock_;
    // Written by the closure of the storage, which a const read hands out.
    mutable std::vector<double> value_;
    Identity identity_;
};

} // namespace tavelo
