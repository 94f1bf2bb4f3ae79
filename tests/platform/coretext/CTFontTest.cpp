#include "platform/coretext/CTFont.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavelo {
namespace {

TEST(CTFont, FindsInstalledFontsByFamilyOrPostScriptName) {
    struct Case {
        const char* name;
        const char* family;
    };
    const Case cases[] = {
        {"DejaVu Sans", "DejaVu Sans"},
        {"Liberation Serif", "Liberation Serif"},
        {"LiberationMono", "Liberation Mono"},
        {"DejaVuSans-Bold", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        CTFontRef font = CTFontCreateWithName(c.name, 10);
        EXPECT_EQ(font->familyName(), c.family) << c.name;
        EXPECT_TRUE(std::filesystem::is_regular_file(font->filePath())) << c.name;
    }
    EXPECT_EQ(CTFontCreateWithName("DejaVuSans-Bold", 10)->postScriptName(), "DejaVuSans-Bold");
}

TEST(CTFont, SubstitutesForUnknownNames) {
    for (std::string name : {std::string("No Such Family 4711"), std::string(), std::string(100000, 'x'),
                             std::string("DejaVu Sans\0junk", 16)}) {
        CTFontRef font = CTFontCreateWithName(name, 10);
        EXPECT_TRUE(std::filesystem::is_regular_file(font->filePath())) << name.size();
        EXPECT_FALSE(font->familyName().empty());
    }
    // The NUL ends the name as fontconfig sees it.
    EXPECT_EQ(CTFontCreateWithName(std::string("DejaVu Sans\0junk", 16), 10)->familyName(), "DejaVu Sans");
    EXPECT_EQ(CTFontCreateWithName("No Such Family 4711", 10)->familyName(), "Liberation Sans");
}

TEST(CTFont, SizeZeroIsTheDefaultSize) {
    EXPECT_EQ(CTFontCreateWithName("DejaVu Sans", 0)->size(), CTFontDefaultSize);
    EXPECT_EQ(CTFontCreateWithName("DejaVu Sans", 7.5)->size(), 7.5);
}

} // namespace
} // namespace tavelo
