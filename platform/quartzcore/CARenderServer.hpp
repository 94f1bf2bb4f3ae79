#pragma once

#include "platform/quartzcore/CALayer.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace tavelo {

// Drives attached layer trees through the display cycle, one tick per frame. A tick commits
// the implicit transaction, sets the media clock, lays out, displays the layers that need it
// (among them every layer with a running animation on a key that needs display; a layer that a
// display took out of the trees is not displayed), completes finished animations, and then
// delivers delegate callbacks and transaction completions.
class CARenderServer {
public:
    // Display rounds per tick: displaying may mark further layers, up to this many times.
    static constexpr std::size_t kMaxDisplayRounds = 16;

    void attach(std::shared_ptr<CALayer> root);
    void detach(const std::shared_ptr<CALayer>& root);
    const std::vector<std::shared_ptr<CALayer>>& roots() const noexcept { return roots_; }

    void tick(double now);

    // Every layer of the attached trees, masks included, parents before children.
    std::vector<std::shared_ptr<CALayer>> snapshot() const;

private:
    void completeAnimations(CALayer& layer, double now);

    std::vector<std::shared_ptr<CALayer>> roots_;
};

} // namespace tavelo
