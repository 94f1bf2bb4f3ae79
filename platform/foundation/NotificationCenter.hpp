#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

struct Notification {
    std::string name;
};

// Posted by the application when memory runs low; the caches empty themselves on it.
inline constexpr std::string_view UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

// Delivers posted notifications to the observers of their name, synchronously, on the posting
// thread, in the order the observers were added. Safe from any thread; an observer may add or
// remove observers while it runs. An observer removed while another thread is posting may still
// receive that one post.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    struct ObserverToken {
        std::uint64_t id = 0;
    };

    static std::shared_ptr<NotificationCenter> defaultCenter();

    ObserverToken addObserver(std::string_view name, Block block);
    void removeObserver(ObserverToken token);
    void post(const Notification& notification);
    void post(std::string_view name) { post(Notification{std::string(name)}); }

private:
    struct Observer {
        std::uint64_t id;
        std::string name;
        std::shared_ptr<const Block> block;
    };

    std::mutex lock_;
    std::vector<Observer> observers_;
    std::uint64_t nextID_ = 1;
};

} // namespace tavelo
