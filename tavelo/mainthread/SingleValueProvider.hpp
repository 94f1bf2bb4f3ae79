#pragma once

#include "tavelo/dynamic/ValueProvider.hpp"

#include <utility>

namespace tavelo {

// Vends one stored value, for the properties a document leaves out. It reports an update at
// every frame: nothing marks its value as seen.
template <typename T>
class SingleValueProvider final : public ValueProvider<T> {
public:
    explicit SingleValueProvider(T value) : value(std::move(value)) {}

    ValueProviderStorage<T> storage() const override { return SingleValueStorage<T>{value}; }
    bool hasUpdate(CGFloat) const override { return true; }
    T typedValue(CGFloat) override { return value; }

    T value;
};

} // namespace tavelo
