/*
 * Ties an animatable value to a provider that can be swapped at run time and put back. Callers ask
 * requiresUpdate, call refreshValue for the frame, then read the container, which holds the value
 * last stored. Swapping the provider evaluates nothing; it marks the container stale, so the new
 * value arrives with the next refresh.
 */
#pragma once

#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/dynamic/KeyframeInterpolatorProvider.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"
#include "tavelo/mainthread/AnyNodeProperty.hpp"
#include "tavelo/mainthread/SingleValueProvider.hpp"
#include "tavelo/mainthread/ValueContainer.hpp"

#include <memory>
#include <typeinfo>
#include <utility>
#include <variant>

namespace tavelo {

// An animatable property of type T. Node code reads `typedContainer().outputValue()`.
template <AnyValueAlternative T>
class NodeProperty : public AnyNodeProperty {
public:
    // Fed by `provider`, holding its value at frame 0, stale.
    explicit NodeProperty(std::shared_ptr<AnyValueProvider> provider)
        : valueProvider_(provider), originalValueProvider_(std::move(provider)), typed_(typedOf(valueProvider_)),
          typedContainer_(valueAt(0)) {}

    const std::shared_ptr<AnyValueProvider>& valueProvider() const noexcept override { return valueProvider_; }
    const std::shared_ptr<AnyValueProvider>& originalValueProvider() const noexcept override {
        return originalValueProvider_;
    }
    const ValueContainer<T>& typedContainer() const noexcept { return typedContainer_; }
    ValueContainer<T>& typedContainer() noexcept { return typedContainer_; }

    // The stale check comes on top of the provider's own answer, so a newly swapped provider is
    // picked up even when it reports no change for this frame.
    bool requiresUpdate(CGFloat frame) const override {
        return typedContainer_.needsUpdate() || valueProvider_->hasUpdate(frame);
    }

    void refreshValue(CGFloat frame) override {
        if (typed_) {
            typedContainer_.store(typed_->typedValue(frame), frame);
        } else {
            // A provider without the typed interface is read through the boxed AnyValue.
            typedContainer_.store(valueProvider_->value(frame), frame);
        }
    }

    void replaceProvider(std::shared_ptr<AnyValueProvider> provider) override {
        // A null provider or one of another value type is ignored and the current one stays: a
        // TaveloVector3D provider handed to a TaveloVector1D property changes nothing.
        if (!provider || provider->valueType() != typeid(T)) return;
        valueProvider_ = std::move(provider);
        // The typed pointer has to be looked up again with each change of provider, or refreshes
        // would still go to the old one, which may be gone by then.
        typed_ = typedOf(valueProvider_);
        typedContainer_.markStale();
    }

    void restoreOriginalProvider() override {
        // The original is kept for the property's whole life, so this works after any number of
        // replacements.
        valueProvider_ = originalValueProvider_;
        typed_ = typedOf(valueProvider_);
        typedContainer_.markStale();
    }

private:
    // The provider's typed face, when it has one: values are then taken without boxing.
    static ValueProvider<T>* typedOf(const std::shared_ptr<AnyValueProvider>& provider) noexcept {
        return dynamic_cast<ValueProvider<T>*>(provider.get());
    }

    T valueAt(CGFloat frame) {
        if (typed_) return typed_->typedValue(frame);
        AnyValue value = valueProvider_->value(frame);
        if (T* typed = std::get_if<T>(&value)) return std::move(*typed);
        // A boxed value of some other type gives a default T, so construction still succeeds.
        return T{};
    }

    std::shared_ptr<AnyValueProvider> valueProvider_;
    std::shared_ptr<AnyValueProvider> originalValueProvider_;
    // Does not own its target, which valueProvider_ keeps alive; null when the provider has no
    // typed interface. Members are initialised in the order declared, and the container's first
    // value is computed through this pointer and valueProvider_, so both must stay declared above
    // typedContainer_.
    ValueProvider<T>* typed_;
    ValueContainer<T> typedContainer_;
};

// A property fed by a new interpolator over the document's keyframes.
template <AnyValueAlternative T>
std::shared_ptr<NodeProperty<T>> makeNodeProperty(const KeyframeGroup<T>& keyframes) {
    return std::make_shared<NodeProperty<T>>(interpolator(keyframes));
}

// A property the document leaves out, fed by one fixed value.
template <AnyValueAlternative T>
std::shared_ptr<NodeProperty<T>> makeNodeProperty(T value) {
    return std::make_shared<NodeProperty<T>>(std::make_shared<SingleValueProvider<T>>(std::move(value)));
}

} // namespace tavelo
