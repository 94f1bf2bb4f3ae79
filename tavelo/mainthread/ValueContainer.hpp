#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/dynamic/AnyValue.hpp"

#include <limits>
#include <utility>
#include <variant>

namespace tavelo {

// The current value of a node property, seen without its type.
class AnyValueContainer {
public:
    virtual ~AnyValueContainer() = default;

    // Whether the value must be evaluated before it is used.
    virtual bool needsUpdate() const noexcept = 0;
    // Forces the next evaluation, whatever the provider reports.
    virtual void markStale() noexcept = 0;
};

// The current value of a property of type T. Stale at creation.
template <AnyValueAlternative T>
class ValueContainer final : public AnyValueContainer {
public:
    explicit ValueContainer(T value) : outputValue_(std::move(value)) {}

    CGFloat lastUpdateFrame() const noexcept { return lastUpdateFrame_; }
    bool needsUpdate() const noexcept override { return needsUpdate_; }
    const T& outputValue() const noexcept { return outputValue_; }

    // Keeps the value evaluated at `frame`.
    void store(T value, CGFloat frame) {
        needsUpdate_ = false;
        lastUpdateFrame_ = frame;
        outputValue_ = std::move(value);
    }
    // The same for an untyped value; a value of another type changes nothing.
    void store(AnyValue value, CGFloat frame) {
        if (T* typed = std::get_if<T>(&value)) store(std::move(*typed), frame);
    }

    void markStale() noexcept override { needsUpdate_ = true; }

private:
    CGFloat lastUpdateFrame_ = std::numeric_limits<CGFloat>::infinity();
    bool needsUpdate_ = true;
    T outputValue_;
};

} // namespace tavelo
