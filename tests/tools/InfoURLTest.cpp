/*
 * Runs the info command on URLs answered by a loopback server, so no outside network is needed. A
 * good document is summarised first, with the default session as it stands. That shared default is
 * then replaced by one with a short deadline, and each failing URL must give status 1 and name its
 * cause. The saved session is restored at the end.
 */
#include "tools/tavelo/Info.hpp"

#include "platform/foundation/JSONDocument.hpp"
#include "support/LoopbackServer.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/api/TaveloURLSession.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace tavelo::tool {
namespace {

TEST(InfoURL, SummarisesADocumentAtAURL) {
    testing::LoopbackServer server;
    server.answer("/anim.json", 200, R"({"v":"5.7","ip":0,"op":60,"fr":30,"w":320,"h":240,"layers":[]})");
    // The body is a valid document, so only the status can make this load fail.
    server.answer("/missing.json", 404, R"({"v":"5.7","ip":0,"op":60,"fr":30,"w":320,"h":240,"layers":[]})");
    server.answer("/page", 200, "<html></html>", "text/html");
    // Kept in a variable because the argument list holds only a view of it.
    const std::string url = server.url("/anim.json");
    std::ostringstream out, err;
    const std::vector<std::string_view> arguments{url, "--json"};
    ASSERT_EQ(info(arguments, out, err), 0) << err.str();
    const JSONDocument summary = JSONDocument::parse(out.str());
    EXPECT_EQ(summary.root()["file"].stringValue(), url);
    EXPECT_EQ(summary.root()["width"].doubleValue(), 320);

    // Every failure names its cause.
    testing::ClosingListener closing;
    server.redirectLoop("/loop");
    server.answerTrickling("/slow.json", R"({"v":"5.7"})", std::chrono::milliseconds(500));
    struct Case {
        std::string url;
        std::string reason;
    };
    const Case failures[] = {
        {server.url("/missing.json"), "HTTP status 404"},
        {server.url("/page"), "the answer is not an animation document: "},
        {server.url("/loop"), "too many HTTP redirects"},
        {closing.url("/x"), "The network connection was lost."},
        {server.url("/slow.json"), "The request timed out."},
    };
    // The default session with a deadline the trickling answer cannot meet.
    const auto saved = TaveloConfiguration::defaultURLSession();
    URLSessionConfiguration hurried;
    // This limits the whole transfer, not the wait between bytes, so data that keeps arriving does
    // not extend it. 300 ms is shorter than the 500 ms given to the slow answer.
    hurried.timeoutIntervalForResource = 0.3;
    // The command receives no session as an argument, so the default has to be replaced before the
    // loop.
    TaveloConfiguration::setDefaultURLSession(std::make_shared<SystemURLSession>(URLSession::make(hurried)));
    for (const Case& c : failures) {
        SCOPED_TRACE(c.url);
        std::ostringstream failedOut, failedErr;
        const std::vector<std::string_view> failing{c.url};
        // The loop uses EXPECT rather than ASSERT because an early return would skip the restore
        // below and leave the short deadline to later tests in this process.
        EXPECT_EQ(info(failing, failedOut, failedErr), 1);
        EXPECT_NE(failedErr.str().find("LoadError"), std::string::npos) << failedErr.str();
        EXPECT_NE(failedErr.str().find(c.reason), std::string::npos) << failedErr.str();
    }
    TaveloConfiguration::setDefaultURLSession(saved);
}

} // namespace
} // namespace tavelo::tool
