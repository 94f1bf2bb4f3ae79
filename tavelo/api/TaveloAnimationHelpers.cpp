/*
 * Loads animations from a bundle, a file path, a data asset or a URL, asking the given cache first
 * and storing what was decoded. The local loaders work on the calling thread and turn a failure to
 * read or decode into a warning and null. Both URL loaders go through makeTask, which checks and
 * decodes the answer, then stores and delivers it on the main queue: one to a closure, the other
 * to a future whose load a stop token can cancel. Failures are not cached, so a later call tries
 * again.
 */
#include "tavelo/api/TaveloAnimationHelpers.hpp"

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/foundation/FileReadError.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "platform/foundation/URL.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include <exception>
#include <mutex>
#include <utility>

namespace tavelo {

namespace {

constexpr std::string_view kFile = "TaveloAnimationHelpers";

using AnimationPointer = std::shared_ptr<const TaveloAnimation>;
using Closure = std::function<void(AnimationPointer)>;

bool given(std::optional<std::string_view> subdirectory) { return subdirectory && !subdirectory->empty(); }

// Reads the shared configuration at each call, so a URL load decodes with the strategy in force
// when its answer arrives, not when it was started.
AnimationPointer decode(const Data& data) {
    return TaveloAnimation::from(data, TaveloConfiguration::shared().decodingStrategy);
}

// Queued even when called on the main thread, so the closure does not run inside the caller's own
// frame.
void deliverOnMain(Closure closure, AnimationPointer animation) {
    DispatchQueue::main().async([closure = std::move(closure), animation = std::move(animation)] { closure(animation); });
}

// A response that is not HTTP, or no response at all, has no status to judge and passes. For HTTP,
// 204 passes while 304 and 404 do not.
bool isSuccess(const URLResponse* response) {
    const auto* http = dynamic_cast<const HTTPURLResponse*>(response);
    return !http || (http->statusCode() >= 200 && http->statusCode() <= 299);
}

// The task of a URL load, not started. Without one from the session, `closure` gets null on the
// main queue: a load that cannot begin still ends.
std::shared_ptr<URLSessionDataTask> makeTask(const URL& url, const std::shared_ptr<TaveloURLSession>& session,
                                             Closure closure, std::shared_ptr<AnimationCacheProvider> cache) {
    // A copy of the text, since the closures below outlive the caller's URL reference. It is the
    // same key that both URL loaders look up.
    std::string key = url.absoluteString();
    // Every failure but the caller's own cancellation is warned, with its cause.
    const auto fail = [closure, key](const std::string& cause) {
        TaveloLogger::shared()->warn([&] { return "Failed to load animation from URL " + key + ": " + cause; });
        deliverOnMain(closure, nullptr);
    };
    auto completion = [closure, fail, cache = std::move(cache), key](std::optional<Data> data,
                                                                    std::shared_ptr<const URLResponse> response,
                                                                    std::optional<URLError> error) {
        // The order decides which cause is reported: a transport error comes before a missing
        // body, and that before the status. A 404 with a body is reported as status 404, one
        // without as having no body.
        if (error && error->code() == URLError::Code::cancelled) return deliverOnMain(closure, nullptr);
        if (error) return fail(error->localizedDescription());
        if (!data) return fail("the answer has no body");
        if (!isSuccess(response.get())) {
            // The cast holds because isSuccess returns false only for a response that is an
            // HTTPURLResponse.
            const int status = static_cast<const HTTPURLResponse&>(*response).statusCode();
            return fail("the server answered with HTTP status " + std::to_string(status));
        }
        // Decoding stays on the thread that the session calls back on; only storing and delivering
        // move to the main queue.
        AnimationPointer animation;
        try {
            animation = decode(*data);
        } catch (const InitializableError& decodeError) {
            return fail(std::string("the answer is not an animation document: ") + decodeError.what() + " (" +
                        std::string(decodeError.file()) + ", line " + std::to_string(decodeError.line()) + ")");
        } catch (const std::exception& decodeError) {
            return fail(std::string("the answer is not an animation document: ") + decodeError.what());
        }
        // The cache is filled before the closure runs, so a closure that asks for the same URL
        // again already finds the animation.
        DispatchQueue::main().async([closure, cache, key, animation] {
            if (cache) cache->setAnimation(animation, key);
            closure(animation);
        });
    };
    auto task = session ? session->taveloDataTask(url, completion) : nullptr;
    if (!task) fail("the session gives no task");
    return task;
}

} // namespace

// With bundle path "/App.bundle" and name "hero" the key is "/App.bundle/hero"; with subdirectory
// "icons" it is "/App.bundle/icons/hero".
std::string bundleCacheKey(const Bundle& bundle, std::optional<std::string_view> subdirectory, std::string_view name) {
    std::string key = bundle.bundlePath();
    if (given(subdirectory)) {
        key += '/';
        key += *subdirectory;
    }
    key += '/';
    key += name;
    return key;
}

AnimationPointer TaveloAnimation::named(std::string_view name, const std::shared_ptr<const Bundle>& bundle,
                                        std::optional<std::string_view> subdirectory,
                                        const std::shared_ptr<AnimationCacheProvider>& animationCache) {
    // Without a bundle there is nothing to find and no key: the asset lookup reports it.
    const std::shared_ptr<AnimationCacheProvider> cache = bundle ? animationCache : nullptr;
    const std::string key = bundle ? bundleCacheKey(*bundle, subdirectory, name) : std::string();
    if (cache) {
        if (auto cached = cache->animation(key)) return cached;
    }
    // The lookup adds the extension itself, so "hero.json" becomes "hero" here. The key keeps the
    // name as given, which makes "hero" and "hero.json" separate cache entries.
    const std::string resource = name.ends_with(".json") ? deletingPathExtension(name) : std::string(name);
    try {
        const std::optional<URL> url =
            bundle ? bundle->url(resource, "json", given(subdirectory) ? subdirectory : std::nullopt) : std::nullopt;
        // A file in the bundle wins over a data asset. For subdirectory "icons" and resource
        // "hero" the fallback asks for the asset "icons/hero".
        const Data data = url ? contentsOfFile(url->path(), kMaxJSONBytes)
                              : assetData(bundle, given(subdirectory) ? std::string(*subdirectory) + "/" + resource : resource);
        AnimationPointer animation = decode(data);
        if (cache) cache->setAnimation(animation, key);
        return animation;
    } catch (const std::exception& error) {
        TaveloLogger::shared()->warn(
            [&] { return "Error when decoding animation \"" + std::string(name) + "\": " + error.what(); },
            CallSite{kFile, 65});
        return nullptr;
    }
}

// The key is the path text exactly as given, so two spellings of one path are cached separately.
AnimationPointer TaveloAnimation::filepath(std::string_view filepath,
                                           const std::shared_ptr<AnimationCacheProvider>& animationCache) {
    if (animationCache) {
        if (auto cached = animationCache->animation(filepath)) return cached;
    }
    try {
        AnimationPointer animation = decode(contentsOfFile(URL::fileURL(filepath).path(), kMaxJSONBytes));
        if (animationCache) animationCache->setAnimation(animation, filepath);
        return animation;
    } catch (const std::exception& error) {
        TaveloLogger::shared()->warn(
            [&] {
                return "Failed to load animation from filepath " + std::string(filepath) +
                       "\nwith underlying error: " + error.what();
            },
            CallSite{kFile, 94});
        return nullptr;
    }
}

AnimationPointer TaveloAnimation::asset(std::string_view name, const std::shared_ptr<const Bundle>& bundle,
                                        const std::shared_ptr<AnimationCacheProvider>& animationCache) {
    const std::shared_ptr<AnimationCacheProvider> cache = bundle ? animationCache : nullptr;
    const std::string key = bundle ? bundleCacheKey(*bundle, std::nullopt, name) : std::string();
    if (cache) {
        if (auto cached = cache->animation(key)) return cached;
    }
    try {
        AnimationPointer animation = decode(assetData(bundle, name));
        if (cache) cache->setAnimation(animation, key);
        return animation;
    } catch (const std::exception& error) {
        TaveloLogger::shared()->warn(
            [&] {
                return "Failed to load animation with asset name " + std::string(name) + "\nin " +
                       (bundle ? bundle->bundlePath() : std::string("nil")) + "\nwith underlying error: " + error.what();
            },
            CallSite{kFile, 132});
        return nullptr;
    }
}

// A cache hit calls the closure before returning and gives null, as no task exists. Null also
// comes back when the session gives no task; the closure then gets null later on the main queue. A
// null return therefore does not by itself mean failure.
std::shared_ptr<URLSessionDataTask> TaveloAnimation::loadedFrom(const URL& url, const std::shared_ptr<TaveloURLSession>& session,
                                                                Closure closure,
                                                                const std::shared_ptr<AnimationCacheProvider>& animationCache) {
    if (animationCache) {
        if (auto cached = animationCache->animation(url.absoluteString())) {
            closure(cached);
            return nullptr;
        }
    }
    auto task = makeTask(url, session, std::move(closure), animationCache);
    if (task) task->resume();
    return task;
}

// Unless the cache answers or the stop came before the task was made, the future is fulfilled on
// the main queue. Blocking the main thread on it would hold up the very delivery it waits for.
std::future<AnimationPointer> TaveloAnimation::loadedFrom(const URL& url, const std::shared_ptr<TaveloURLSession>& session,
                                                          const std::shared_ptr<AnimationCacheProvider>& animationCache,
                                                          std::stop_token cancellation) {
    // Shared because a promise cannot be copied, while the closure type that holds it must be
    // copyable.
    auto promise = std::make_shared<std::promise<AnimationPointer>>();
    std::future<AnimationPointer> result = promise->get_future();
    if (animationCache) {
        if (auto cached = animationCache->animation(url.absoluteString())) {
            promise->set_value(std::move(cached));
            return result;
        }
    }

    // The task, once made, and whether a stop came, shared between this thread, the stop
    // request's thread and the completion.
    using StopCallback = std::stop_callback<std::function<void()>>;
    struct Load {
        std::mutex lock;
        std::shared_ptr<URLSessionDataTask> task;
        bool cancelled = false;
        std::unique_ptr<StopCallback> onStop;
    };
    auto load = std::make_shared<Load>();
    if (cancellation.stop_possible()) {
        // Weak, because the load owns the registration that owns this function; a strong reference
        // would make a cycle.
        std::function<void()> cancel = [weak = std::weak_ptr<Load>(load)] {
            auto alive = weak.lock();
            if (!alive) return;
            std::shared_ptr<URLSessionDataTask> task;
            {
                std::lock_guard guard(alive->lock);
                alive->cancelled = true;
                task = alive->task;
            }
            // Outside the lock, since a completion run from within cancel would enter finish,
            // which takes the same lock.
            if (task) task->cancel();
        };
        // Runs `cancel` at once when the stop was requested already.
        auto onStop = std::make_unique<StopCallback>(cancellation, std::move(cancel));
        // Taken only after the registration is made: with a stop already requested, the
        // constructor runs the function above on this thread, and that locks the same mutex.
        std::lock_guard guard(load->lock);
        load->onStop = std::move(onStop);
    }
    // Must run once per load, as a second set_value throws. Dropping the task here also breaks the
    // cycle that arises if the task keeps its completion, which holds the load.
    const auto finish = [load, promise](AnimationPointer animation) {
        std::unique_ptr<StopCallback> onStop;
        {
            std::lock_guard guard(load->lock);
            onStop = std::move(load->onStop);
            load->task.reset();
        }
        // Outside the lock: ending the registration waits for a stop callback that is running.
        onStop.reset();
        promise->set_value(std::move(animation));
    };
    {
        // A stop that came before this point makes no request at all. The lock is released first
        // because finish takes it again.
        std::unique_lock guard(load->lock);
        if (load->cancelled) {
            guard.unlock();
            finish(nullptr);
            return result;
        }
    }
    auto task = makeTask(url, session, finish, animationCache);
    // makeTask has already queued a null for finish, so the future is still fulfilled.
    if (!task) return result;
    bool cancelled = false;
    {
        std::lock_guard guard(load->lock);
        // Stored before the task is resumed, so that finish clears it afterwards. A stop during
        // makeTask found no task and only set the flag; reading the flag under the same lock
        // leaves that cancellation to this thread, while a later stop finds the task itself.
        load->task = task;
        cancelled = load->cancelled;
    }
    if (cancelled) task->cancel();
    task->resume();
    return result;
}

} // namespace tavelo
