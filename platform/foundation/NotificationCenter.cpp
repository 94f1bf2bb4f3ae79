/*
 * Keeps the observers in one vector under a mutex, in the order they were added; a post copies the
 * matching blocks under the lock and calls them after releasing it. Ids count up from 1, so an id
 * of 0 marks an Observation with nothing to remove.
 */
#include "platform/foundation/NotificationCenter.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tavelo {

std::shared_ptr<NotificationCenter> NotificationCenter::defaultCenter() {
    static const std::shared_ptr<NotificationCenter> center = std::make_shared<NotificationCenter>();
    return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(std::string_view name, Block block) {
    std::lock_guard guard(_lock);
    ObserverToken token{_nextID++};
    // Shared ownership lets post run a block whose observer has been removed since the copy was
    // taken.
    _observers.push_back(Observer{token.id, std::string(name), std::make_shared<const Block>(std::move(block))});
    return token;
}

NotificationCenter::Observation NotificationCenter::observe(std::string_view name, Block block) {
    std::weak_ptr<NotificationCenter> self = weak_from_this();
    // Checked before addObserver, so a throw leaves nothing registered.
    if (self.expired()) {
        throw std::logic_error("NotificationCenter::observe(\"" + std::string(name) +
                               "\"): the centre is not held by a shared_ptr");
    }
    return Observation(std::move(self), addObserver(name, std::move(block)));
}

// Zeroing the source's id leaves this object as the only one that removes the observer.
NotificationCenter::Observation::Observation(Observation&& other) noexcept
    : center_(std::move(other.center_)), token_(std::exchange(other.token_, ObserverToken{})) {}

NotificationCenter::Observation& NotificationCenter::Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        // The observer held so far must go first; overwriting its token would leave it registered.
        reset();
        center_ = std::move(other.center_);
        token_ = std::exchange(other.token_, ObserverToken{});
    }
    return *this;
}

void NotificationCenter::Observation::reset() {
    if (auto center = center_.lock(); center && token_.id != 0) {
        center->removeObserver(token_);
    }
    center_.reset();
    token_ = ObserverToken{};
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::lock_guard guard(_lock);
    // An id no longer present matches nothing, so a repeated removal has no effect.
    std::erase_if(_observers, [&](const Observer& observer) { return observer.id == token.id; });
}

void NotificationCenter::post(const Notification& notification) {
    // The blocks run outside the lock so that they may observe, post or remove in turn.
    std::vector<std::shared_ptr<const Block>> blocks;
    {
        std::lock_guard guard(_lock);
        for (const Observer& observer : _observers) {
            if (observer.name == notification.name) {
                blocks.push_back(observer.block);
            }
        }
    }
    // A block that throws ends the post, and the blocks after it are not called.
    for (const auto& block : blocks) {
        (*block)(notification);
    }
}

} // namespace tavelo
