#pragma once

#include "platform/foundation/CallSite.hpp"
#include "tavelo/core/FunctionRef.hpp"

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tavelo {

// Every diagnostic of the library goes through a logger with four callbacks. Messages and
// assertion conditions arrive as deferred producers: a callback that ignores them builds no
// text and evaluates no condition.
class TaveloLogger {
public:
    using ConditionProducer = FunctionRef<bool()>;
    using MessageProducer = FunctionRef<std::string()>;

    using AssertCallback =
        std::function<void(ConditionProducer, MessageProducer, std::string_view fileID, unsigned line)>;
    using MessageCallback = std::function<void(MessageProducer, std::string_view fileID, unsigned line)>;
    using InfoCallback = std::function<void(MessageProducer)>;

    TaveloLogger(AssertCallback assert, MessageCallback assertionFailure, MessageCallback warn,
                 InfoCallback info);

    static std::shared_ptr<TaveloLogger> make(AssertCallback assert, MessageCallback assertionFailure,
                                              MessageCallback warn, InfoCallback info);

    // `assert` itself is taken by the standard macro.
    template <class Condition, class Message>
    void assert_(Condition&& condition, Message&& message, CallSite site = CallSite::current()) const {
        auto text = producer(message);
        _assert(ConditionProducer(condition), MessageProducer(text), site.fileID, site.line);
    }

    template <class Message>
    void assertionFailure(Message&& message, CallSite site = CallSite::current()) const {
        auto text = producer(message);
        _assertionFailure(MessageProducer(text), site.fileID, site.line);
    }

    template <class Message>
    void warn(Message&& message, CallSite site = CallSite::current()) const {
        auto text = producer(message);
        _warn(MessageProducer(text), site.fileID, site.line);
    }

    template <class Message>
    void info(Message&& message) const {
        auto text = producer(message);
        _info(MessageProducer(text));
    }

    // The logger used where no other is given; silent until an application assigns another.
    // Reads and assignments are safe from any thread.
    static std::shared_ptr<TaveloLogger> shared();
    static void setShared(std::shared_ptr<TaveloLogger> logger);

    // A new logger on every call: prints failed assertions and assertion failures (the message
    // and a line feed) to standard output; warnings and info are dropped.
    static std::shared_ptr<TaveloLogger> printToConsole();

private:
    // A fixed text becomes a producer that copies it only when called; a callable is used as is.
    template <class Message>
    static auto producer(Message& message) {
        if constexpr (std::convertible_to<Message&, std::string_view>) {
            return [&message] { return std::string(std::string_view(message)); };
        } else {
            return std::ref(message);
        }
    }

    AssertCallback _assert;
    MessageCallback _assertionFailure;
    MessageCallback _warn;
    InfoCallback _info;
};

// Messages raised from several places of the library.
namespace LogMessage {
inline constexpr std::string_view blockingPackageLoaderOnMainThread =
    "`DotTaveloFile.SynchronouslyBlockingCurrentThread` methods shouldn't be called on the main thread.";
inline constexpr std::string_view continuePlayingWithMainThreadEngine =
    "`TaveloBackgroundBehavior.continuePlaying` should not be used with the Main Thread\n"
    "rendering engine, since this would waste CPU resources on playing an animation\n"
    "that is not visible. Consider using a different background mode, or switching to\n"
    "the Core Animation rendering engine (which does not have any CPU overhead).";
inline constexpr std::string_view coreAnimationRespectFrameRate =
    "The Core Animation rendering engine currently doesn't support `respectAnimationFrameRate`)";
inline constexpr std::string_view coreAnimationFrameValues =
    "The Core Animation rendering engine doesn't support querying values for individual frames";
inline constexpr std::string_view coreAnimationLayerForKeypath =
    "The Core Animation rendering engine doesn't support retrieving `CALayer`s by keypath";
inline constexpr std::string_view coreAnimationAnimatorNodes =
    "The Core Animation rendering engine does not use `AnimatorNode`s";
inline constexpr std::string_view mainThreadRepeaters =
    "The Main Thread rendering engine doesn't currently support repeaters.\n"
    "To play an animation with repeaters, you can use the Core Animation rendering engine instead.";
inline constexpr std::string_view rebuildingWithKeypathLogging =
    "Tavelo: Rebuilding animation with hierarchy keypath logging enabled";
inline constexpr std::string_view keypathsBeforeSetUp =
    "Cannot log hierarchy keypaths until animation has been set up at least once";
inline constexpr std::string_view loggingAnimationKeypaths = "Tavelo: Logging Animation Keypaths";
} // namespace LogMessage

} // namespace tavelo
