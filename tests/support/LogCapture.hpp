#pragma once

#include "tavelo/core/TaveloLogger.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo::testing {

// Collects the shared logger's warnings and assertion failures (and failed asserts) for its
// lifetime, then puts the previous logger back.
class LogCapture {
public:
    LogCapture() : _previous(TaveloLogger::shared()) {
        TaveloLogger::setShared(TaveloLogger::make(
            [this](TaveloLogger::ConditionProducer condition, TaveloLogger::MessageProducer message,
                   std::string_view, unsigned) {
                if (!condition()) failures.push_back(message());
            },
            [this](TaveloLogger::MessageProducer message, std::string_view, unsigned) {
                failures.push_back(message());
            },
            [this](TaveloLogger::MessageProducer message, std::string_view file, unsigned line) {
                warnings.push_back(message());
                warningSites.push_back(CallSite{file, line});
            },
            [](TaveloLogger::MessageProducer) {}));
    }
    ~LogCapture() { TaveloLogger::setShared(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> takeWarnings() {
        warningSites.clear();
        return std::exchange(warnings, {});
    }

    std::vector<std::string> warnings;
    // Where each warning was raised (the file ids are static texts), in the order of `warnings`.
    std::vector<CallSite> warningSites;
    std::vector<std::string> failures;

private:
    std::shared_ptr<TaveloLogger> _previous;
};

} // namespace tavelo::testing
