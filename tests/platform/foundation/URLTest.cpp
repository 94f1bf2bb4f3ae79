/*
 * Checks how URL values are parsed, printed and edited by path. Text enters through URL::string,
 * which gives an empty optional for text it refuses, or through URL::fileURL, which takes a raw
 * path and returns a URL directly. The results are then read in two forms: absoluteString keeps
 * percent escapes and a directory's trailing slash, while path decodes the escapes and drops that
 * slash except at the root.
 */
#include "platform/foundation/URL.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(URL, ParsesOnlyValidText) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"https://example.com/a/b.json?x=1#top", true},
        {"data:image/png;base64,iVBORw==", true},
        {"relative/path.json", true},
        {"", false},
        {"https://example.com/a b", false},
        {"data:image/png;base64,iVBO\nRw==", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/\xc3\xa9", false},
        {"https://example.com/<a>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(URL::string(c.text).has_value(), c.valid);
    }
    // The dereference needs text that parses. The upper-case scheme and the escaped space show
    // that only the scheme is lowered and that %20 is decoded in path alone.
    const URL url = *URL::string("HTTPS://example.com/a/b%20c.json?x=1#top");
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.path(), "/a/b c.json");
    EXPECT_EQ(url.lastPathComponent(), "b c.json");
    EXPECT_EQ(url.absoluteString(), "https://example.com/a/b%20c.json?x=1#top");
    // The query and fragment survive the removal; only the path shrinks.
    EXPECT_EQ(url.deletingLastPathComponent().absoluteString(), "https://example.com/a/?x=1#top");
}

TEST(URL, FileURLsAndPathOperations) {
    const URL file = URL::fileURL("/tmp/my animations/loop.json");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.absoluteString(), "file:///tmp/my%20animations/loop.json");
    EXPECT_EQ(file.path(), "/tmp/my animations/loop.json");
    EXPECT_EQ(file.lastPathComponent(), "loop.json");
    EXPECT_EQ(file.pathExtension(), "json");
    EXPECT_EQ(file.deletingLastPathComponent().path(), "/tmp/my animations");
    EXPECT_EQ(file.deletingLastPathComponent().absoluteString(), "file:///tmp/my%20animations/");
    EXPECT_EQ(file.deletingPathExtension().path(), "/tmp/my animations/loop");

    const URL directory = URL::fileURL("/tmp/packages", true);
    EXPECT_EQ(directory.absoluteString(), "file:///tmp/packages/");
    EXPECT_EQ(directory.path(), "/tmp/packages");
    EXPECT_EQ(directory.appendingPathComponent("x").appendingPathExtension("tavelo").path(), "/tmp/packages/x.tavelo");
    EXPECT_EQ(URL::fileURL("/tmp/a").appendingPathComponent("b/c.png").path(), "/tmp/a/b/c.png");

    // The root is its own parent, so repeated deletion settles at "/". A leading dot begins a
    // name, not an extension, and of several dots the last one counts: archive.tar.gz gives gz.
    const struct {
        const char* path;
        const char* last;
        const char* extension;
        const char* parent;
    } cases[] = {
        {"/", "/", "", "/"},
        {"/a", "a", "", "/"},
        {"/a/.hidden", ".hidden", "", "/a"},
        {"/a/archive.tar.gz", "archive.tar.gz", "gz", "/a"},
        {"/a/dot.", "dot.", "", "/a"},
        {"/a/b/", "b", "", "/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const URL url = URL::fileURL(c.path);
        EXPECT_EQ(url.lastPathComponent(), c.last);
        EXPECT_EQ(url.pathExtension(), c.extension);
        EXPECT_EQ(url.deletingLastPathComponent().path(), c.parent);
    }
    // Only the leading slash is checked, so the result does not depend on the directory the
    // relative path is resolved against.
    EXPECT_TRUE(URL::fileURL("relative.json").path().starts_with("/"));
    EXPECT_EQ(URL::fileURL("/a/b"), *URL::string("file:///a/b"));
}

} // namespace
} // namespace tavelo
