/*
 * Checks the descriptions of layer properties, which tie a key path of the platform to a test for
 * the default value and, for some, to a customization by value providers. A customization names
 * the property it answers to and converts a provider's untyped value to the platform's type, or
 * gives nothing if it cannot. The gradient conversions read the provider itself instead of the
 * value. Colours are made in the colour space of the shared configuration, which is global state,
 * so a test that changes it has to put it back.
 */
#include "tavelo/coreanimation/animations/LayerProperty.hpp"

#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/dynamic/FloatValueProvider.hpp"
#include "tavelo/dynamic/GradientValueProvider.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(LayerPropertyTest, PropertyNamesByRawValue) {
    // Raw names match exactly, with case and spaces, and a name that is not known gives no value
    // instead of a nearest match.
    EXPECT_EQ(fromRaw<PropertyName>("Stroke Width"), PropertyName::strokeWidth);
    EXPECT_EQ(fromRaw<PropertyName>("stroke width"), std::nullopt);
    EXPECT_EQ(fromRaw<PropertyName>("StrokeWidth"), std::nullopt);
    // The raw name need not follow the enumerator, so it cannot be derived from it.
    EXPECT_EQ(fromRaw<PropertyName>("Colors"), PropertyName::gradientColors);
    ASSERT_EQ(allPropertyNames.size(), 8u);
    EXPECT_EQ(raw(allPropertyNames.front()), "Color");
    EXPECT_EQ(raw(allPropertyNames.back()), "Stroke Color");
    // The round trip also catches two entries with the same raw name, since one of them would come
    // back as the other.
    for (const PropertyName name : allPropertyNames) EXPECT_EQ(fromRaw<PropertyName>(raw(name)), name);
}

TEST(LayerPropertyTest, Conversions) {
    // Every conversion takes a provider beside the value. Those in this test read the value, so
    // one provider with an unrelated number serves them all.
    const FloatValueProvider provider(0);
    struct Case {
        CustomizableProperty<CGFloat> property;
        AnyValue value;
        std::optional<CGFloat> expected;
    };
    // Document units become platform units: opacity 50 gives 0.5, scale 150 gives 1.5 and 90
    // degrees give pi / 2, while a stroke width passes unchanged. Both scales get the same vector
    // and read their own component of it.
    const Case cases[] = {
        {CustomizableProperty<CGFloat>::opacity(), TaveloVector1D(50), 0.5},
        {CustomizableProperty<CGFloat>::scaleX(), TaveloVector3D(150, 50, 100), 1.5},
        {CustomizableProperty<CGFloat>::scaleY(), TaveloVector3D(150, 50, 100), 0.5},
        {CustomizableProperty<CGFloat>::rotation(), TaveloVector1D(90), 1.5707963267948966},
        {CustomizableProperty<CGFloat>::strokeWidth(), TaveloVector1D(2.5), 2.5},
        // A value of the wrong type does not convert.
        {CustomizableProperty<CGFloat>::opacity(), TaveloVector3D(50, 0, 0), std::nullopt},
        {CustomizableProperty<CGFloat>::scaleX(), TaveloVector1D(50), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.property.conversion(c.value, provider), c.expected);

    const auto position = CustomizableProperty<CGPoint>::position();
    EXPECT_EQ(position.names, std::vector<PropertyName>{PropertyName::position});
    // The third component is dropped, because a layer's position has two.
    EXPECT_EQ(position.conversion(TaveloVector3D(10, 20, 30), provider), (CGPoint{10, 20}));
    EXPECT_EQ(position.conversion(TaveloVector1D(10), provider), std::nullopt);
}

TEST(LayerPropertyTest, GradientLocationsComeFromTheProviderItself) {
    const GradientValueProvider gradient({TaveloColor(1, 0, 0, 1), TaveloColor(0, 0, 1, 1)}, {0, 1});
    const auto locations = CustomizableProperty<std::vector<CGFloat>>::gradientLocations();
    EXPECT_EQ(locations.names, std::vector<PropertyName>{PropertyName::gradientColors});
    // The value is of a type that no gradient would use, to show that it is ignored: the locations
    // are those given to the provider.
    EXPECT_EQ(locations.conversion(TaveloVector1D(3), gradient), (std::vector<CGFloat>{0, 1}));
    // The reverse case: a plausible list of numbers from a provider that is not a gradient. The
    // type of the provider decides, so nothing is converted.
    EXPECT_EQ(locations.conversion(std::vector<double>{0, 1, 0, 0}, FloatValueProvider(1)), std::nullopt);
    // Colours without locations give an empty list, which is a successful conversion and not the
    // same as no value.
    EXPECT_EQ(locations.conversion(TaveloVector1D(3), GradientValueProvider({TaveloColor(1, 0, 0, 1)})),
              std::vector<CGFloat>{});
}

// The components are red, green, blue and alpha, so the space has to be one with three colour
// channels, as those passed by the tests are.
CGColorRef rgba(CGColorSpaceRef space, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    const CGFloat components[] = {r, g, b, a};
    return CGColorCreate(space, components);
}

// Puts the shared configuration back after a test that changes it.
struct SharedConfiguration {
    // Copied when the guard is made, so the guard has to be declared before the first call of
    // setShared.
    TaveloConfiguration saved = TaveloConfiguration::shared();
    // The destructor also runs when a failed ASSERT returns early from the test, so later tests do
    // not inherit the changed colour space.
    ~SharedConfiguration() { TaveloConfiguration::setShared(saved); }
};

TEST(LayerPropertyTest, ColoursAreMadeInTheSharedColourSpace) {
    SharedConfiguration restore;
    const FloatValueProvider provider(0);
    // Made once, before the configuration changes, and used again after each change. The colour
    // space is therefore read at every conversion and not stored when the customization is
    // created.
    const auto color = CustomizableProperty<CGColorRef>::color();
    EXPECT_EQ(color.names, std::vector<PropertyName>{PropertyName::color});
    const auto made = color.conversion(TaveloColor(1, 0.5, 0.25, 0.75), provider);
    ASSERT_TRUE(made);
    // Relies on device RGB being the space of the configuration in force when the test starts.
    EXPECT_TRUE(CGColorEqualToColor(*made, rgba(CGColorSpaceCreateDeviceRGB(), 1, 0.5, 0.25, 0.75)));
    EXPECT_FALSE(color.conversion(TaveloVector1D(1), provider));

    TaveloConfiguration configuration;
    configuration.colorSpace = CGColorSpace::named(CGColorSpace::sRGB);
    TaveloConfiguration::setShared(configuration);
    const auto inSRGB = color.conversion(TaveloColor(1, 0, 0, 1), provider);
    ASSERT_TRUE(inSRGB);
    EXPECT_EQ((*inSRGB)->colorSpace()->name(), CGColorSpace::sRGB);
    // The default shadow colour follows the shared space as well: opaque black made in the new
    // space has to compare equal to it.
    EXPECT_TRUE(LayerProperty<CGColorRef>::shadowColor().isDefault(rgba(configuration.colorSpace, 0, 0, 0, 1)));

    // A grey space cannot take four components: no colour rather than a wrong one.
    configuration.colorSpace = CGColorSpaceCreateDeviceGray();
    TaveloConfiguration::setShared(configuration);
    // The input is a proper colour this time, so an empty result does not by itself mean a value
    // of the wrong type.
    EXPECT_FALSE(color.conversion(TaveloColor(1, 0, 0, 1), provider));
}

TEST(LayerPropertyTest, GradientColoursComeFromTheProviderItself) {
    const GradientValueProvider gradient({TaveloColor(1, 0, 0, 1), TaveloColor(0, 0, 1, 1)}, {0, 1});
    const auto colors = CustomizableProperty<std::vector<CGColorRef>>::gradientColors();
    EXPECT_EQ(colors.names, std::vector<PropertyName>{PropertyName::gradientColors});
    // The number handed over plays no part here either. Both colours come from the provider and
    // keep its order.
    const auto made = colors.conversion(TaveloVector1D(0), gradient);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->size(), 2u);
    EXPECT_TRUE(CGColorEqualToColor((*made)[0], rgba(CGColorSpaceCreateDeviceRGB(), 1, 0, 0, 1)));
    EXPECT_TRUE(CGColorEqualToColor((*made)[1], rgba(CGColorSpaceCreateDeviceRGB(), 0, 0, 1, 1)));
    EXPECT_FALSE(colors.conversion(TaveloVector1D(0), FloatValueProvider(1)));
}

TEST(LayerPropertyTest, DefaultTests) {
    EXPECT_TRUE(LayerProperty<CGColorRef>::shadowColor().isDefault(rgba(CGColorSpaceCreateDeviceRGB(), 0, 0, 0, 1)));
    // Alpha takes part in the comparison: black at half opacity is not the default, which is
    // opaque black.
    EXPECT_FALSE(LayerProperty<CGColorRef>::shadowColor().isDefault(rgba(CGColorSpaceCreateDeviceRGB(), 0, 0, 0, 0.5)));
    // For the fill, an absent colour is the default. Opaque black, the default of the shadow,
    // counts here as a value that was set.
    EXPECT_TRUE(LayerProperty<CGColorRef>::fillColor().isDefault(std::nullopt));
    EXPECT_FALSE(LayerProperty<CGColorRef>::fillColor().isDefault(rgba(CGColorSpaceCreateDeviceRGB(), 0, 0, 0, 1)));
    // An absent transform is not taken for the identity, so a caller cannot use this test to ask
    // whether a transform was given.
    EXPECT_FALSE(transformIsIdentity(std::nullopt));
    EXPECT_TRUE(transformIsIdentity(CATransform3DIdentity));
    EXPECT_FALSE(transformIsIdentity(CATransform3DMakeTranslation(1, 0, 0)));
    EXPECT_TRUE(LayerProperty<CATransform3D>::transform().isDefault(CATransform3DIdentity));

    const auto offset = LayerProperty<CGSize>::shadowOffset();
    // The sign matters, as (0, 3) would throw the shadow to the other side. Unlike the fill
    // colour, an absent offset does not count as default.
    EXPECT_TRUE(offset.isDefault(CGSize{0, -3}));
    EXPECT_FALSE(offset.isDefault(CGSize{0, 3}));
    EXPECT_FALSE(offset.isDefault(std::nullopt));

    // No default: only an absent value is default.
    const auto anchor = LayerProperty<CGPoint>::anchorPoint();
    EXPECT_TRUE(anchor.isDefault(std::nullopt));
    // Even the anchor a platform layer starts with, the centre at 0.5 by 0.5, does not count, so
    // an explicit anchor is never skipped as a default.
    EXPECT_FALSE(anchor.isDefault(CGPoint{0.5, 0.5}));
    EXPECT_FALSE(anchor.isDefault(CGPoint{0, 0}));
    EXPECT_TRUE(LayerProperty<CGPathRef>::path().isDefault(std::nullopt));
    // An empty path is still a value, and so is the empty list of locations further down. Being
    // empty and being absent are kept apart.
    EXPECT_FALSE(LayerProperty<CGPathRef>::path().isDefault(std::make_shared<const CGPath>()));
    EXPECT_TRUE(LayerProperty<bool>::isHidden().isDefault(false));
    EXPECT_TRUE(LayerProperty<CGFloat>::strokeEnd().isDefault(1.0));
    EXPECT_TRUE(LayerProperty<CGFloat>::shadowRadius().isDefault(3.0));
    EXPECT_TRUE(LayerProperty<std::vector<CGFloat>>::locations().isDefault(std::nullopt));
    EXPECT_FALSE(LayerProperty<std::vector<CGFloat>>::locations().isDefault(std::vector<CGFloat>{}));
}

TEST(LayerPropertyTest, TableOfKeyPathsAndCustomisations) {
    // What is compared for each property: its key path, and the first name its customization
    // answers to, or nothing if it cannot be customized.
    struct Row {
        std::string keyPath;
        std::optional<PropertyName> customisedBy;
    };
    // Generic, because the properties differ in their value type. With at(0), a customization
    // without names throws and fails the test instead of reading past the end.
    const auto name = [](const auto& property) -> std::optional<PropertyName> {
        if (!property.customizableProperty) return std::nullopt;
        return property.customizableProperty->names.at(0);
    };
    const auto row = [&](const auto& property) { return Row{property.keyPath, name(property)}; };
    // Each entry pairs the actual row with the expected one. Position, scale and rotation address
    // parts of the transform and not the whole of it. Some names serve two properties, so one
    // provider can drive both: scaleX and scaleY answer to scale, the fill and stroke colours to
    // color, and colors and locations to gradientColors.
    const std::vector<std::pair<Row, Row>> table = {
        {row(LayerProperty<CATransform3D>::transform()), {"transform", {}}},
        {row(LayerProperty<CGPoint>::position()), {"transform.translation", PropertyName::position}},
        {row(LayerProperty<CGFloat>::positionX()), {"transform.translation.x", {}}},
        {row(LayerProperty<CGFloat>::positionY()), {"transform.translation.y", {}}},
        {row(LayerProperty<CGPoint>::anchorPoint()), {"anchorPoint", {}}},
        {row(LayerProperty<CGFloat>::scaleX()), {"transform.scale.x", PropertyName::scale}},
        {row(LayerProperty<CGFloat>::scaleY()), {"transform.scale.y", PropertyName::scale}},
        {row(LayerProperty<CGFloat>::rotationX()), {"transform.rotation.x", {}}},
        {row(LayerProperty<CGFloat>::rotationY()), {"transform.rotation.y", {}}},
        {row(LayerProperty<CGFloat>::rotationZ()), {"transform.rotation.z", PropertyName::rotation}},
        {row(LayerProperty<CGFloat>::opacity()), {"opacity", PropertyName::opacity}},
        {row(LayerProperty<bool>::isHidden()), {"hidden", {}}},
        {row(LayerProperty<CGFloat>::shadowOpacity()), {"shadowOpacity", {}}},
        {row(LayerProperty<CGFloat>::shadowRadius()), {"shadowRadius", {}}},
        {row(LayerProperty<CGColorRef>::shadowColor()), {"shadowColor", {}}},
        {row(LayerProperty<CGSize>::shadowOffset()), {"shadowOffset", {}}},
        {row(LayerProperty<CGColorRef>::fillColor()), {"fillColor", PropertyName::color}},
        {row(LayerProperty<CGColorRef>::strokeColor()), {"strokeColor", PropertyName::color}},
        {row(LayerProperty<std::vector<CGColorRef>>::colors()), {"colors", PropertyName::gradientColors}},
        {row(LayerProperty<CGFloat>::lineWidth()), {"lineWidth", PropertyName::strokeWidth}},
        {row(LayerProperty<CGFloat>::lineDashPhase()), {"lineDashPhase", {}}},
        {row(LayerProperty<CGFloat>::strokeStart()), {"strokeStart", {}}},
        {row(LayerProperty<CGFloat>::strokeEnd()), {"strokeEnd", {}}},
        {row(LayerProperty<CGPathRef>::path()), {"path", {}}},
        {row(LayerProperty<CGPoint>::startPoint()), {"startPoint", {}}},
        {row(LayerProperty<CGPoint>::endPoint()), {"endPoint", {}}},
        {row(LayerProperty<std::vector<CGFloat>>::locations()), {"locations", PropertyName::gradientColors}},
    };
    for (const auto& [actual, expected] : table) {
        EXPECT_EQ(actual.keyPath, expected.keyPath);
        // The key path is printed as well, since a mismatch of names alone would not tell which
        // row failed.
        EXPECT_EQ(actual.customisedBy, expected.customisedBy) << expected.keyPath;
    }
}

} // namespace
} // namespace tavelo
