#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/UUID.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"

#include <array>
#include <functional>
#include <variant>

namespace tavelo {

// A size, vended as a vector with z 1: fixed or computed per frame.
class SizeValueProvider final : public ValueProvider<TaveloVector3D> {
public:
    using Block = std::function<CGSize(CGFloat frame)>;

    explicit SizeValueProvider(CGSize size);
    explicit SizeValueProvider(Block block);

    CGSize size() const noexcept { return size_; }
    // Marks an update, also for an equal size.
    void setSize(CGSize size);

    ValueProviderStorage<TaveloVector3D> storage() const override;
    bool hasUpdate(CGFloat frame) const override;
    void acknowledgeUpdate() override;

    // By the width and height or new identifier the provider was made with.
    friend bool operator==(const SizeValueProvider& a, const SizeValueProvider& b) {
        return a.identity_ == b.identity_;
    }

private:
    using Identity = std::variant<std::array<CGFloat, 2>, UUID>;

    CGSize size_;
    bool hasUpdate_ = true;
    Block block_;
    Identity identity_;
};

} // namespace tavelo
