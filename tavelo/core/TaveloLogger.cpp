/*
 * Builds loggers from four callbacks and keeps the shared one in an atomic slot. shared() hands
 * out a shared_ptr copy, so a logger that is replaced through setShared lives on until its last
 * holder lets go of it. Both ready-made loggers, the silent and the console one, go through make.
 */
#include "tavelo/core/TaveloLogger.hpp"

#include <cstdio>

namespace tavelo {

namespace {

std::shared_ptr<TaveloLogger> makeSilentLogger() {
    return TaveloLogger::make([](TaveloLogger::ConditionProducer, TaveloLogger::MessageProducer, std::string_view, unsigned) {},
                              [](TaveloLogger::MessageProducer, std::string_view, unsigned) {},
                              [](TaveloLogger::MessageProducer, std::string_view, unsigned) {},
                              [](TaveloLogger::MessageProducer) {});
}

// The slot starts with the silent logger, so shared() has one to return even when setShared has
// not run yet.
std::atomic<std::shared_ptr<TaveloLogger>>& sharedSlot() {
    // Function-local static: created once, safely, on first use.
    static std::atomic<std::shared_ptr<TaveloLogger>> slot{makeSilentLogger()};
    return slot;
}

void printLine(const std::string& message) {
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so a message has left the stdio buffer even if the process aborts right
    // after it.
    std::fflush(stdout);
}

} // namespace

TaveloLogger::TaveloLogger(AssertCallback assert, MessageCallback assertionFailure, MessageCallback warn,
                           InfoCallback info)
    : _assert(std::move(assert)),
      _assertionFailure(std::move(assertionFailure)),
      _warn(std::move(warn)),
      _info(std::move(info)) {}

std::shared_ptr<TaveloLogger> TaveloLogger::make(AssertCallback assert, MessageCallback assertionFailure,
                                                 MessageCallback warn, InfoCallback info) {
    return std::make_shared<TaveloLogger>(std::move(assert), std::move(assertionFailure), std::move(warn),
                                          std::move(info));
}

std::shared_ptr<TaveloLogger> TaveloLogger::shared() { return sharedSlot().load(); }

// Nothing is checked here: a null pointer would be stored as it is and returned by shared().
void TaveloLogger::setShared(std::shared_ptr<TaveloLogger> logger) { sharedSlot().store(std::move(logger)); }

std::shared_ptr<TaveloLogger> TaveloLogger::printToConsole() {
    return make(
        [](ConditionProducer condition, MessageProducer message, std::string_view, unsigned) {
            // The condition runs first, and the text is built only when it comes out false.
            if (!condition()) {
                printLine(message());
            }
        },
        [](TaveloLogger::MessageProducer message, std::string_view, unsigned) { printLine(message()); },
        [](TaveloLogger::MessageProducer, std::string_view, unsigned) {}, [](TaveloLogger::MessageProducer) {});
}

} // namespace tavelo
