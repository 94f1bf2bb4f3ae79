#pragma once

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/CATransaction.hpp"

#include <memory>

namespace tavelo::testing {

// Plays a layer tree as a screen would: each frame advances the media clock by one refresh,
// ticks a render server with the layer attached (layout, display, finished animations,
// delegate callbacks and transaction completions) and drains the main queue.
class PlaybackDriver {
public:
    static constexpr double kRefreshRate = 60;

    // Starts the media clock at `start`, so that animations added before the first frame begin there.
    explicit PlaybackDriver(std::shared_ptr<CALayer> layer, double start = 100) : now_(start) {
        MediaClock::set(now_);
        server_.attach(std::move(layer));
    }
    ~PlaybackDriver() {
        // Work left for the next tick (stop callbacks, completions) goes with this run.
        CATransaction::flush();
        CATransaction::deliverPending();
    }
    PlaybackDriver(const PlaybackDriver&) = delete;
    PlaybackDriver& operator=(const PlaybackDriver&) = delete;

    // Shows the next `frames` refreshes.
    void advance(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            now_ += 1 / kRefreshRate;
            server_.tick(now_);
            DispatchQueue::main().drain();
        }
    }
    // Ticks at the current time again: what was changed since is laid out, displayed, completed.
    void settle() {
        server_.tick(now_);
        DispatchQueue::main().drain();
    }

    double now() const noexcept { return now_; }
    CARenderServer& server() noexcept { return server_; }

private:
    double now_;
    CARenderServer server_;
};

} // namespace tavelo::testing
