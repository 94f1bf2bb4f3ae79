#pragma once

#include "platform/foundation/UUID.hpp"
#include "tavelo/core/Keyframe.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace tavelo {

// A colour: fixed, keyframed or computed per frame.
class ColorValueProvider final : public ValueProvider<TaveloColor> {
public:
    using Block = std::function<TaveloColor(CGFloat frame)>;

    explicit ColorValueProvider(TaveloColor color);
    explicit ColorValueProvider(std::vector<Keyframe<TaveloColor>> keyframes);
    explicit ColorValueProvider(Block block);

    const TaveloColor& color() const noexcept { return color_; }
    // Marks an update, also for an equal colour.
    void setColor(TaveloColor color);

    ValueProviderStorage<TaveloColor> storage() const override;
    bool hasUpdate(CGFloat frame) const override;
    void acknowledgeUpdate() override;

    // By the value, keyframes or new identifier the provider was made with, not by later colours.
    friend bool operator==(const ColorValueProvider& a, const ColorValueProvider& b) {
        return a.identity_ == b.identity_;
    }

private:
    using Identity = std::variant<TaveloColor, std::vector<Keyframe<TaveloColor>>, UUID>;

    TaveloColor color_;
    bool hasUpdate_ = true;
    Block block_;
    std::optional<std::vector<Keyframe<TaveloColor>>> keyframes_;
    Identity identity_;
};

} // namespace tavelo
