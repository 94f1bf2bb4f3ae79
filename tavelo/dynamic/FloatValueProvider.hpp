#pragma once

#include "platform/foundation/UUID.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"

#include <functional>
#include <variant>

namespace tavelo {

// A number, vended as a scalar vector: fixed or computed per frame.
class FloatValueProvider final : public ValueProvider<TaveloVector1D> {
public:
    using Block = std::function<CGFloat(CGFloat frame)>;

    explicit FloatValueProvider(CGFloat value);
    explicit FloatValueProvider(Block block);

    CGFloat floatValue() const noexcept { return float_; }
    // Marks an update, also for an equal number.
    void setFloatValue(CGFloat value);

    ValueProviderStorage<TaveloVector1D> storage() const override;
    bool hasUpdate(CGFloat frame) const override;
    void acknowledgeUpdate() override;

    // By the number or new identifier the provider was made with.
    friend bool operator==(const FloatValueProvider& a, const FloatValueProvider& b) {
        return a.identity_ == b.identity_;
    }

private:
    using Identity = std::variant<CGFloat, UUID>;

    CGFloat float_;
    bool hasUpdate_ = true;
    Block block_;
    Identity identity_;
};

} // namespace tavelo
