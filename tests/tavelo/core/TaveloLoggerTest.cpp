/*
 * Passes closures to the loggers and counts how often they run, which shows whether a message is
 * built only when it is printed. One test installs its own shared logger and checks the text, file
 * and line it receives.
 */
#include "tavelo/core/TaveloLogger.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo {
namespace {

// Restores the shared logger after a test that replaces it.
class SharedLoggerGuard {
public:
    // Must be constructed before the test calls setShared, or it would save the replacement.
    SharedLoggerGuard() : saved_(TaveloLogger::shared()) {}
    // Runs on an early return from a failed ASSERT too.
    ~SharedLoggerGuard() { TaveloLogger::setShared(saved_); }

private:
    std::shared_ptr<TaveloLogger> saved_;
};

TEST(TaveloLogger, SharedLoggerIsSilentAndEvaluatesNothing) {
    int evaluated = 0;
    auto logger = TaveloLogger::shared();
    // The condition is a closure as well, and the silent logger does not run that either.
    logger->assert_([&] { return ++evaluated > 0; }, [&] { ++evaluated; return std::string("a"); });
    logger->assertionFailure([&] { ++evaluated; return std::string("b"); });
    logger->warn([&] { ++evaluated; return std::string("c"); });
    logger->info([&] { ++evaluated; return std::string("d"); });
    EXPECT_EQ(evaluated, 0);
}

TEST(TaveloLogger, PrintToConsolePrintsOnlyFailedAssertionsAndFailures) {
    int messagesBuilt = 0;
    auto message = [&](std::string text) {
        // The text is captured by value because the returned closure outlives the parameter.
        return [&messagesBuilt, text] { ++messagesBuilt; return text; };
    };
    auto logger = TaveloLogger::printToConsole();
    testing::internal::CaptureStdout();
    logger->assert_([] { return true; }, message("holds"));
    logger->assert_([] { return false; }, message("broken"));
    logger->assertionFailure(message("failed"));
    logger->warn(message("warned"));
    logger->info(message("informed"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "broken\nfailed\n");
    // Only the two printed messages were built; the passing assertion, the warning and the info
    // were not.
    EXPECT_EQ(messagesBuilt, 2);
}

TEST(TaveloLogger, PrintToConsoleMakesAFreshLoggerOnEveryRead) {
    // Both loggers are alive during the comparison, so their addresses cannot coincide.
    EXPECT_NE(TaveloLogger::printToConsole(), TaveloLogger::printToConsole());
}

TEST(TaveloLogger, CustomSharedLoggerReceivesMessageFileAndLine) {
    SharedLoggerGuard guard;
    struct Record {
        std::string message;
        std::string fileID;
        unsigned line;
    };
    std::vector<Record> warnings;
    TaveloLogger::setShared(TaveloLogger::make(
        [](auto, auto, std::string_view, unsigned) {}, [](auto, std::string_view, unsigned) {},
        [&](TaveloLogger::MessageProducer message, std::string_view fileID, unsigned line) {
            warnings.push_back({message(), std::string(fileID), line});
        },
        [](auto) {}));

    // The warning has to stay on the line directly below, as its own line number is what the
    // logger should report.
    unsigned expectedLine = __LINE__ + 1;
    TaveloLogger::shared()->warn(LogMessage::mainThreadRepeaters);

    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, LogMessage::mainThreadRepeaters);
    EXPECT_EQ(warnings[0].fileID, "tests/tavelo/core/TaveloLoggerTest.cpp");
    EXPECT_EQ(warnings[0].line, expectedLine);
}

} // namespace
} // namespace tavelo
