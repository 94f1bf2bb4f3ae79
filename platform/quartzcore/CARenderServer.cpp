/*
 * Advances the attached layer trees by one frame at a time. A tick works on flat snapshots of the
 * trees: it lays out the roots, marks layers whose running animations need a redraw, displays in
 * rounds until nothing is marked, and then settles the animations. Callbacks are queued in
 * CATransaction along the way and run only at the very end, when the loops over layers and
 * animations are over.
 */
#include "platform/quartzcore/CARenderServer.hpp"

#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CATransaction.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace tavelo {

// Null and already attached roots are ignored; a duplicate would put its whole tree into each
// snapshot twice.
void CARenderServer::attach(std::shared_ptr<CALayer> root) {
    if (root && std::find(roots_.begin(), roots_.end(), root) == roots_.end()) {
        roots_.push_back(std::move(root));
    }
}

void CARenderServer::detach(const std::shared_ptr<CALayer>& root) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
}

// The result vector doubles as the queue of a breadth-first walk. A root R with mask M and
// sublayers A and B, where A holds C, gives R, M, A, B, C.
std::vector<std::shared_ptr<CALayer>> CARenderServer::snapshot() const {
    std::vector<std::shared_ptr<CALayer>> layers;
    for (const auto& root : roots_) {
        const std::size_t start = layers.size();
        layers.push_back(root);
        for (std::size_t i = start; i < layers.size(); ++i) {
            // Held by value, because the push_back calls below may reallocate the vector and would
            // leave a reference dangling.
            const auto layer = layers[i];
            if (layer->mask()) layers.push_back(layer->mask());
            for (const auto& sublayer : layer->sublayers()) {
                layers.push_back(sublayer);
            }
        }
    }
    return layers;
}

void CARenderServer::tick(double now) {
    // Closing the implicit transaction first lets its completion block be considered by the
    // delivery that ends this same tick.
    CATransaction::flush();
    MediaClock::set(now);

    // Iterating over a copy stays valid if layout attaches or detaches a root.
    const auto rootsNow = roots_;
    for (const auto& root : rootsNow) {
        root->layoutIfNeeded();
    }

    auto layers = snapshot();
    for (const auto& layer : layers) {
        layer->rendered_ = true;
        for (const auto& entry : layer->animations_) {
            const auto& animation = entry.second;
            // A completed animation that stays attached must not force a redraw on every tick.
            if (animation->isComplete()) continue;
            std::vector<std::string> keyPaths;
            animation->collectKeyPaths(keyPaths);
            if (std::any_of(keyPaths.begin(), keyPaths.end(),
                            [&](const std::string& key) { return layer->needsDisplay(key); })) {
                layer->setNeedsDisplay();
                break;
            }
        }
    }

    // The cap ends the tick even if a layer marks itself again on each display; what is still
    // marked then waits for a later tick.
    for (std::size_t round = 0; round < kMaxDisplayRounds; ++round) {
        bool displayed = false;
        // A display may take layers out of the trees (a root replaced by a new one): once the
        // trees changed, only what is still in them is displayed.
        std::uint64_t seen = CALayer::treeChanges_;
        // Raw pointers suffice for the lookup: layers owns everything being tested, so no new
        // layer can reuse one of those addresses meanwhile.
        std::unordered_set<const CALayer*> attached;
        bool changed = false;
        for (const auto& layer : layers) {
            if (!layer->needsDisplay()) continue;
            if (CALayer::treeChanges_ != seen) {
                seen = CALayer::treeChanges_;
                changed = true;
                attached.clear();
                for (const auto& present : snapshot()) attached.insert(present.get());
            }
            if (changed && !attached.contains(layer.get())) continue;
            displayed = true;
            layer->displayIfNeeded();
        }
        if (!displayed) break;
        // Display may build new layers; they are shown in the same tick.
        layers = snapshot();
    }

    // Completion comes after display, so the tick in which an animation ends still treats it as
    // running when marking layers.
    for (const auto& layer : snapshot()) {
        completeAnimations(*layer, now);
    }
    CATransaction::deliverPending();
}

void CARenderServer::completeAnimations(CALayer& layer, double now) {
    const double time = layer.localTimeFromMedia(now);
    // The copy keeps the loop and each animation valid while finished entries are erased from the
    // layer's own list.
    const auto entries = layer.animations_;
    for (const auto& [key, animation] : entries) {
        if (animation->complete_) continue;
        const bool finished = hasFinished(*animation, time);
        // An animation can begin and end between two ticks: with beginTime 1.000 and duration
        // 0.005, ticks at 0.990 and 1.007 never find it active. Testing finished as well still
        // reports its start.
        if (!animation->started_ && (finished || isActive(*animation, time))) {
            animation->started_ = true;
            if (animation->delegate) {
                CATransaction::post([animation] { animation->delegate->animationDidStart(animation); });
            }
        }
        if (!finished) continue;
        // Set once and tested at the top of the loop, so later ticks do not post the stop again.
        animation->complete_ = true;
        if (animation->removedOnCompletion) {
            auto& list = layer.animations_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const auto& entry) { return entry.second == animation; }),
                       list.end());
        }
        // A finished animation that stays attached keeps showing its final value.
        CALayer::postStop(animation, true);
    }
}

} // namespace tavelo
