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
// Posted by the application, on the main thread, as it comes back to the foreground and once it
// has gone to the background.
inline constexpr std::string_view UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr std::string_view UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";

// Delivers posted notifications to the observers of their name, synchronously, on the posting
// thread, in the order the observers were added. Safe from any thread; an observer may add or
// remove observers while it runs. An observer removed while another thread is posting may still
// receive that one post.
class NotificationCenter : public std::enable_shared_from_this<NotificationCenter> {
public:
    using Block = std::function<void(const Notification&)>;

    struct ObserverToken {
        std::uint64_t id = 0;
    };

    // An observer that removes itself when destroyed (or reset). It holds the centre weakly, so
    // it may outlive it. Move-only: one removal per observer.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&& other) noexcept;
        Observation& operator=(Observation&& other) noexcept;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        ~Observation() { reset(); }

        void reset();
        bool isActive() const noexcept { return token_.id != 0; }

    private:
        friend class NotificationCenter;
        Observation(std::weak_ptr<NotificationCenter> center, ObserverToken token)
            : center_(std::move(center)), token_(token) {}

        std::weak_ptr<NotificationCenter> center_;
        ObserverToken token_;
    };

    static std::shared_ptr<NotificationCenter> defaultCenter();

    ObserverToken addObserver(std::string_view name, Block block);
    // addObserver as an Observation. The centre must be held by a shared_ptr (the default one
    // is); otherwise std::logic_error, since nothing could remove the observer later.
    [[nodiscard]] Observation observe(std::string_view name, Block block);
    void removeObserver(ObserverToken token);
    void post(const Notification& notification);
    void post(std::string_view name) { post(Notification{std::string(name)}); }

private:
    struct Observer {
        std::uint64_t id;
        std::string name;
        std::shared_ptr<const Block> block;
    };

    std::mutex _lock;
    std::vector<Observer> _observers;
    std::uint64_t _nextID = 1;
};

} // namespace tavelo
