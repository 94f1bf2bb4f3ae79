#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/UUID.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"

#include <array>
#include <functional>
#include <variant>

namespace tavelo {

// A point, vended as a vector with z 0: fixed or computed per frame.
class PointValueProvider final : public ValueProvider<TaveloVector3D> {
public:
    using Block = std::function<CGPoint(CGFloat frame)>;

    explicit PointValueProvider(CGPoint point);
    explicit PointValueProvider(Block block);

    CGPoint point() const noexcept { return point_; }
    // Marks an update, also for an equal point.
    void setPoint(CGPoint point);

    ValueProviderStorage<TaveloVector3D> storage() const override;
    bool hasUpdate(CGFloat frame) const override;
    void acknowledgeUpdate() override;

    // By the x and y or new identifier the provider was made with.
    friend bool operator==(const PointValueProvider& a, const PointValueProvider& b) {
        return a.identity_ == b.identity_;
    }

private:
    using Identity = std::variant<std::array<CGFloat, 2>, UUID>;

    CGPoint point_;
    bool hasUpdate_ = true;
    Block block_;
    Identity identity_;
};

} // namespace tavelo
