#pragma once

#include "ControlScene.hpp"

#include "platform/declarative/HostingController.hpp"
#include "tavelo/ui/SwiftUIMeasurementContainer.hpp"

#include <memory>
#include <string_view>

namespace tavelo::test {

// A declarative control value of type V in a host whose view fills a window, and a finger on the
// window. `control()` is the hosted platform control, of type C.
template <class V, class C>
struct HostedControlScene {
    std::shared_ptr<UIWindow> window = UIView::make<UIWindow>(CGRect(0, 0, 300, 200));
    testing::PlaybackDriver driver{window->layer()};
    UITouchInjector touches{window};
    HostingController host;

    HostedControlScene() { window->addSubview(host.view()); }

    static constexpr CGPoint kInside = ControlScene<C>::kInside;

    // A new value for the root: one pass, then the host's layout.
    void update(V value) {
        host.update(std::move(value));
        host.layout();
        driver.settle();
    }

    std::shared_ptr<C> control() const {
        return std::dynamic_pointer_cast<SwiftUIMeasurementContainer<C>>(host.hostedViews().at(0))->content();
    }
    const TaveloAnimationView& view() const { return *control()->animationView(); }
};

} // namespace tavelo::test
