/*
 * Checks the kinds of DotTaveloError, the text what() gives for them and the data they carry.
 * assetNotFound is tested by itself, with a real bundle and with a null one, because its text
 * includes a name and a bundle. A table then covers the kinds without data, which must report an
 * empty name and a null bundle.
 */
#include "tavelo/api/DotTaveloError.hpp"

#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavelo {
namespace {

TEST(DotTaveloError, CasesAndTheirPrintedForm) {
    testing::TemporaryDirectory root("tavelo-error");
    const auto bundle = Bundle::make(root.path().string());
    // The expected text below dereferences the bundle, so a null one must stop the test here.
    ASSERT_TRUE(bundle);
    const DotTaveloError found = DotTaveloError::assetNotFound("intro", bundle);
    EXPECT_EQ(found.kind(), DotTaveloError::Kind::assetNotFound);
    EXPECT_EQ(found.name(), "intro");
    EXPECT_EQ(found.bundle(), bundle);
    EXPECT_EQ(std::string(found.what()), "assetNotFound(name: \"intro\", bundle: \"" + bundle->bundlePath() + "\")");
    // A null bundle prints as a bare nil, without the quotes that surround a path.
    EXPECT_EQ(std::string(DotTaveloError::assetNotFound("x", nullptr).what()), "assetNotFound(name: \"x\", bundle: nil)");

    struct Case {
        DotTaveloError error;
        DotTaveloError::Kind kind;
        std::string text;
    };
    const Case cases[] = {
        {DotTaveloError::noDataLoaded(), DotTaveloError::Kind::noDataLoaded, "noDataLoaded"},
        {DotTaveloError::loadingFromAssetNotSupported(), DotTaveloError::Kind::loadingFromAssetNotSupported,
         "loadingFromAssetNotSupported"},
        {DotTaveloError::invalidFileFormat(), DotTaveloError::Kind::invalidFileFormat, "invalidFileFormat"},
        {DotTaveloError::invalidData(), DotTaveloError::Kind::invalidData, "invalidData"},
        {DotTaveloError::animationNotAvailable(), DotTaveloError::Kind::animationNotAvailable, "animationNotAvailable"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.kind(), c.kind);
        EXPECT_EQ(std::string(c.error.what()), c.text);
        EXPECT_EQ(caseName(c.kind), c.text);
        EXPECT_TRUE(c.error.name().empty());
        EXPECT_EQ(c.error.bundle(), nullptr);
    }
}

} // namespace
} // namespace tavelo
