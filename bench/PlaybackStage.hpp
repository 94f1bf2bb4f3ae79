#pragma once

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "MovingBoxes.hpp"

#include <algorithm>
#include <memory>

namespace tavelo::bench {

// A layer tree on its own render server and screen, shown a refresh at a time, scaled to fill
// the screen and centred on it.
struct PlaybackStage {
    explicit PlaybackStage(std::shared_ptr<CALayer> top)
        : top(std::move(top)), screen(Screen::make(CGSize{kCanvasSide, kCanvasSide})) {
        const CGSize size = this->top->bounds().size;
        const double fit = std::min(kCanvasSide / size.width, kCanvasSide / size.height);
        this->top->setPosition(CGPoint{kCanvasSide / 2, kCanvasSide / 2});
        this->top->setTransform(CATransform3DMakeScale(fit, fit, 1));
        server.attach(this->top);
        // Playbacks added now begin at the stage's first refresh.
        MediaClock::set(now);
    }

    // Advances the clock a 60th of a second, ticks the server, drains the main queue and draws.
    void refresh() {
        now += 1.0 / 60;
        server.tick(now);
        DispatchQueue::main().drain();
        screen->render(*top, now);
    }

    std::shared_ptr<CALayer> top;
    std::unique_ptr<Screen> screen;
    CARenderServer server;
    double now = 1000;
};

} // namespace tavelo::bench
