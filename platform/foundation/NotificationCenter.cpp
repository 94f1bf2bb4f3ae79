#include "platform/foundation/NotificationCenter.hpp"

#include <algorithm>

namespace tavelo {

std::shared_ptr<NotificationCenter> NotificationCenter::defaultCenter() {
    static const std::shared_ptr<NotificationCenter> center = std::make_shared<NotificationCenter>();
    return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(std::string_view name, Block block) {
    std::lock_guard guard(lock_);
    ObserverToken token{nextID_++};
    observers_.push_back(Observer{token.id, std::string(name), std::make_shared<const Block>(std::move(block))});
    return token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::lock_guard guard(lock_);
    std::erase_if(observers_, [&](const Observer& observer) { return observer.id == token.id; });
}

void NotificationCenter::post(const Notification& notification) {
    // The blocks run outside the lock so that they may observe, post or remove in turn.
    std::vector<std::shared_ptr<const Block>> blocks;
    {
        std::lock_guard guard(lock_);
        for (const Observer& observer : observers_) {
            if (observer.name == notification.name) {
                blocks.push_back(observer.block);
            }
        }
    }
    for (const auto& block : blocks) {
        (*block)(notification);
    }
}

} // namespace tavelo
