#pragma once

#include "platform/foundation/NotificationCenter.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace tavelo {

// A least-recently-used cache bounded by a number of entries and a total cost. Every operation
// runs under the cache's own lock, so it may be used from any thread. The application's memory
// warning, posted on the given centre, empties it. Negative limits and costs count as 0.
template <class Key, class Value, class Hash = std::hash<Key>>
class LRUCache {
public:
    LRUCache(std::int64_t totalCostLimit, std::int64_t countLimit, std::shared_ptr<NotificationCenter> center)
        : state_(std::make_shared<State>()), center_(std::move(center)) {
        state_->totalCostLimit = static_cast<std::uint64_t>(std::max<std::int64_t>(totalCostLimit, 0));
        state_->countLimit = std::max<std::int64_t>(countLimit, 0);
        if (center_) {
            // A warning posted while the cache goes away finds its state gone and does nothing.
            std::weak_ptr<State> state = state_;
            observer_ = center_->addObserver(UIApplicationDidReceiveMemoryWarningNotification,
                                             [state](const Notification&) {
                                                 if (auto alive = state.lock()) {
                                                     alive->removeAll();
                                                 }
                                             });
        }
    }

    ~LRUCache() {
        if (center_) {
            center_->removeObserver(observer_);
        }
    }

    LRUCache(const LRUCache&) = delete;
    LRUCache& operator=(const LRUCache&) = delete;

    // The value stored under the key, which becomes the most recently used.
    std::optional<Value> value(const Key& key) {
        std::lock_guard guard(state_->lock);
        auto found = state_->index.find(key);
        if (found == state_->index.end()) {
            return std::nullopt;
        }
        state_->entries.splice(state_->entries.begin(), state_->entries, found->second);
        return found->second->value;
    }

    // Stores the value as the most recently used, replacing one under the same key, then evicts
    // the least recently used entries beyond the limits (the new one last).
    void setValue(Value value, const Key& key, std::int64_t cost = 0) {
        std::lock_guard guard(state_->lock);
        state_->remove(key);
        auto unsignedCost = static_cast<std::uint64_t>(std::max<std::int64_t>(cost, 0));
        state_->entries.push_front(Entry{key, std::move(value), unsignedCost});
        state_->index.emplace(key, state_->entries.begin());
        // Cannot wrap: the total stays within a signed limit and one cost is at most as large.
        state_->totalCost += unsignedCost;
        state_->evict();
    }

    void removeValue(const Key& key) {
        std::lock_guard guard(state_->lock);
        state_->remove(key);
    }

    void removeAllValues() { state_->removeAll(); }

    std::int64_t countLimit() const {
        std::lock_guard guard(state_->lock);
        return state_->countLimit;
    }

    // Lowering the limit evicts at once, least recently used first.
    void setCountLimit(std::int64_t limit) {
        std::lock_guard guard(state_->lock);
        state_->countLimit = std::max<std::int64_t>(limit, 0);
        state_->evict();
    }

    std::size_t count() const {
        std::lock_guard guard(state_->lock);
        return state_->entries.size();
    }

private:
    struct Entry {
        Key key;
        Value value;
        std::uint64_t cost;
    };
    using Entries = std::list<Entry>;

    struct State {
        mutable std::mutex lock;
        Entries entries; // most recently used first
        std::unordered_map<Key, typename Entries::iterator, Hash> index;
        std::uint64_t totalCost = 0;
        std::uint64_t totalCostLimit = 0;
        std::int64_t countLimit = 0;

        void remove(const Key& key) {
            auto found = index.find(key);
            if (found != index.end()) {
                totalCost -= found->second->cost;
                entries.erase(found->second);
                index.erase(found);
            }
        }

        void evict() {
            while (!entries.empty() &&
                   (entries.size() > static_cast<std::uint64_t>(countLimit) || totalCost > totalCostLimit)) {
                Entry& oldest = entries.back();
                totalCost -= oldest.cost;
                index.erase(oldest.key);
                entries.pop_back();
            }
        }

        void removeAll() {
            // The values are released after the lock: a value's destructor may use this cache.
            Entries released;
            {
                std::lock_guard guard(lock);
                index.clear();
                released.swap(entries);
                totalCost = 0;
            }
        }
    };

    std::shared_ptr<State> state_;
    std::shared_ptr<NotificationCenter> center_;
    NotificationCenter::ObserverToken observer_;
};

} // namespace tavelo
