/*
 * Flattens colours and locations into one list of numbers and keeps the latest list in a field
 * that reads share. Fixed colours are flattened when they are set, so their storage only copies
 * the result. Blocks are run and flattened each time the storage's closure is called, which also
 * replaces the shared list.
 */
#include "tavelo/dynamic/GradientValueProvider.hpp"

#include <algorithm>

namespace tavelo {

namespace {

std::vector<double> gradientLayout(const std::vector<TaveloColor>& colors, const std::vector<double>& locations) {
    const std::size_t count = colors.size();
    // A lone colour would divide 0 by 0.
    const auto location = [&](std::size_t i) -> double {
        if (i < locations.size()) return locations[i];
        // Three colours with the single location 0.2 sit at 0.2, then 1/2 = 0.5 and 2/2 = 1.
        return count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
    };
    // One translucent colour adds alpha pairs for all of them: two colours without locations and
    // with alphas 0.5 and 1 give 8 numbers, then 0, 0.5, 1, 1.
    const bool translucent = std::any_of(colors.begin(), colors.end(), [](const TaveloColor& c) { return c.a < 1; });
    std::vector<double> value;
    value.reserve(count * (translucent ? 6 : 4));
    for (std::size_t i = 0; i < count; ++i) {
        value.insert(value.end(), {location(i), colors[i].r, colors[i].g, colors[i].b});
    }
    if (translucent) {
        for (std::size_t i = 0; i < count; ++i) value.insert(value.end(), {location(i), colors[i].a});
    }
    return value;
}

} // namespace

// The layout and identity read the members, not the moved-from parameters, so the colours and
// locations must stay declared before both.
GradientValueProvider::GradientValueProvider(std::vector<TaveloColor> colors, std::vector<double> locations)
    : colors_(std::move(colors)), locations_(std::move(locations)), value_(gradientLayout(colors_, locations_)),
      identity_(std::pair(colors_, locations_)) {}

GradientValueProvider::GradientValueProvider(ColorsBlock block, LocationsBlock locations)
    : block_(std::move(block)), locationsBlock_(std::move(locations)), identity_(UUID()) {}

void GradientValueProvider::setColors(std::vector<TaveloColor> colors) {
    colors_ = std::move(colors);
    value_ = gradientLayout(colors_, locations_);
    hasUpdate_ = true;
}

void GradientValueProvider::setLocations(std::vector<double> locations) {
    locations_ = std::move(locations);
    value_ = gradientLayout(colors_, locations_);
    hasUpdate_ = true;
}

ValueProviderStorage<std::vector<double>> GradientValueProvider::storage() const {
    if (block_) {
        return ClosureStorage<std::vector<double>>{[this](CGFloat frame) {
            const std::vector<TaveloColor> colors = block_(frame);
            // An empty list makes the layout spread all colours evenly.
            const std::vector<double> locations = locationsBlock_ ? locationsBlock_(frame) : std::vector<double>();
            value_ = gradientLayout(colors, locations);
            return value_;
        }};
    }
    return SingleValueStorage<std::vector<double>>{value_};
}

bool GradientValueProvider::hasUpdate(CGFloat) const { return block_ || locationsBlock_ || hasUpdate_; }

} // namespace tavelo
