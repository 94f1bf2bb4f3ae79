/*
 * Checks what value providers promise their callers: the type and storage they expose, the value
 * they give for a frame, when they report an update, and when two of them are equal. Plain float,
 * colour, point and size values drop their pending update once value(frame) is called, so the
 * order of reads and hasUpdate checks matters within a test. Gradients, blocks and colour
 * keyframes go on reporting updates instead. Values arrive type-erased, and a small helper unpacks
 * them and records a failure if the type is wrong.
 */
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/FloatValueProvider.hpp"
#include "tavelo/dynamic/GradientValueProvider.hpp"
#include "tavelo/dynamic/KeyframeInterpolatorProvider.hpp"
#include "tavelo/dynamic/PointValueProvider.hpp"
#include "tavelo/dynamic/SizeValueProvider.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <typeindex>

namespace tavelo {
namespace {

const TaveloColor red(1, 0, 0, 1);
const TaveloColor green(0, 1, 0, 1);
const TaveloColor blue(0, 0, 1, 1);

template <typename T>
T as(const AnyValue& value) {
    // get_if gives null for a wrong alternative instead of throwing. The failure is recorded and a
    // default T returned, so the test goes on; T therefore needs a default constructor.
    const T* typed = std::get_if<T>(&value);
    EXPECT_NE(typed, nullptr) << "holds alternative " << value.index();
    return typed ? *typed : T{};
}

TEST(ValueProviders, FixedValueReportsOneUpdatePerChange) {
    FloatValueProvider provider(50);
    EXPECT_EQ(provider.valueType(), std::type_index(typeid(TaveloVector1D)));
    // A new provider starts with an update pending, so its first value gets picked up.
    EXPECT_TRUE(provider.hasUpdate(0));
    // Looking at the storage takes nothing.
    EXPECT_EQ(as<TaveloVector1D>(std::get<SingleValueStorage<AnyValue>>(provider.typeErasedStorage()).value).value, 50);
    EXPECT_EQ(std::get<SingleValueStorage<TaveloVector1D>>(provider.storage()).value.value, 50);
    EXPECT_TRUE(provider.hasUpdate(0));

    // Reading the value takes the update. The flag isn't tied to a frame: the read at 3 also
    // settles frame 4.
    EXPECT_EQ(as<TaveloVector1D>(provider.value(3)).value, 50);
    EXPECT_FALSE(provider.hasUpdate(4));
    // Setting the same 50 again still counts as a change, because the setter doesn't compare.
    provider.setFloatValue(50);
    EXPECT_TRUE(provider.hasUpdate(4));
    // Clears the pending update without reading the value.
    provider.acknowledgeUpdate();
    EXPECT_FALSE(provider.hasUpdate(4));

    ColorValueProvider color(red);
    color.value(0);
    EXPECT_FALSE(color.hasUpdate(0));
    color.setColor(blue);
    EXPECT_TRUE(color.hasUpdate(0));
    EXPECT_EQ(as<TaveloColor>(color.value(0)), blue);
}

TEST(ValueProviders, PointAndSizeVectors) {
    PointValueProvider point(CGPoint{3, 4});
    SizeValueProvider size(CGSize{3, 4});
    EXPECT_EQ(point.valueType(), std::type_index(typeid(TaveloVector3D)));
    // Both types travel as 3D vectors but fill the third component differently: 0 for a point, 1
    // for a size.
    EXPECT_EQ(as<TaveloVector3D>(point.value(0)), TaveloVector3D(3, 4, 0));
    EXPECT_EQ(as<TaveloVector3D>(size.value(0)), TaveloVector3D(3, 4, 1));
    EXPECT_FALSE(point.hasUpdate(0));
    EXPECT_FALSE(size.hasUpdate(0));

    PointValueProvider movingPoint([](CGFloat frame) { return CGPoint{frame, -frame}; });
    SizeValueProvider growingSize([](CGFloat frame) { return CGSize{frame, 2 * frame}; });
    EXPECT_EQ(as<TaveloVector3D>(movingPoint.value(5)), TaveloVector3D(5, -5, 0));
    EXPECT_EQ(as<TaveloVector3D>(growingSize.value(5)), TaveloVector3D(5, 10, 1));
    // The block has run at frame 5, yet the plain field still reads zero: block results aren't
    // written back to it.
    EXPECT_EQ(movingPoint.point(), (CGPoint{0, 0}));
}

TEST(ValueProviders, BlocksAlwaysUpdateAndVendClosures) {
    // Counts runs of the block. Fetching the storage must not run it, while the closure call and
    // the value call run it once each, which makes 2.
    int calls = 0;
    FloatValueProvider provider([&calls](CGFloat frame) {
        ++calls;
        return frame * 2;
    });
    EXPECT_EQ(provider.floatValue(), 0);
    const AnyValueProviderStorage storage = provider.typeErasedStorage();
    ASSERT_TRUE(std::holds_alternative<ClosureStorage<AnyValue>>(storage));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(as<TaveloVector1D>(std::get<ClosureStorage<AnyValue>>(storage).closure(7)).value, 14);
    EXPECT_EQ(as<TaveloVector1D>(provider.value(8)).value, 16);
    EXPECT_EQ(calls, 2);
    // A block may give a new result for any frame, so acknowledging doesn't silence it as it does
    // a plain value.
    provider.acknowledgeUpdate();
    EXPECT_TRUE(provider.hasUpdate(8));

    ColorValueProvider color([](CGFloat frame) { return TaveloColor(frame, 0, 0, 1); });
    EXPECT_EQ(color.color(), TaveloColor(0, 0, 0, 1));
    EXPECT_EQ(as<TaveloColor>(color.value(0.25)), TaveloColor(0.25, 0, 0, 1));
    EXPECT_TRUE(color.hasUpdate(0));
}

TEST(ValueProviders, ColorKeyframesAreCopiedUntypedAndKeepUpdating) {
    // The two keyframes fill opposite tangent slots and differ in time and hold flag, so a copy
    // that dropped or swapped one of them would fail below.
    const std::vector<Keyframe<TaveloColor>> keyframes = {
        Keyframe<TaveloColor>(red, 0, false, std::nullopt, TaveloVector2D(0.5, 0), std::nullopt,
                              TaveloVector3D(1, 2, 3)),
        Keyframe<TaveloColor>(blue, 10, true, TaveloVector2D(0.5, 1), std::nullopt, TaveloVector3D(4, 5, 6),
                              std::nullopt),
    };
    ColorValueProvider provider(keyframes);
    EXPECT_EQ(provider.color(), TaveloColor(0, 0, 0, 1));
    AnyValueProviderStorage storage = provider.typeErasedStorage();
    const auto* untyped = std::get_if<AnyKeyframesStorage>(&storage);
    ASSERT_NE(untyped, nullptr);
    // Has to stop the test on a mismatch, since the loop indexes the copies by the source's size.
    ASSERT_EQ(untyped->keyframes.size(), 2u);
    for (std::size_t i = 0; i < keyframes.size(); ++i) {
        const Keyframe<AnyValue>& copy = untyped->keyframes[i];
        EXPECT_EQ(as<TaveloColor>(copy.value), keyframes[i].value);
        EXPECT_EQ(copy.time, keyframes[i].time);
        EXPECT_EQ(copy.isHold, keyframes[i].isHold);
        EXPECT_EQ(copy.inTangent(), keyframes[i].inTangent());
        EXPECT_EQ(copy.outTangent(), keyframes[i].outTangent());
        EXPECT_EQ(copy.spatialInTangent(), keyframes[i].spatialInTangent());
        EXPECT_EQ(copy.spatialOutTangent(), keyframes[i].spatialOutTangent());
    }
    // The typed interpolator is the yardstick for both untyped paths. The frames cover before the
    // first keyframe, exactly on each, between them and past the last.
    KeyframeInterpolator<TaveloColor> reference(keyframes);
    for (CGFloat frame : {-1.0, 0.0, 2.5, 5.0, 10.0, 12.0}) {
        EXPECT_EQ(as<TaveloColor>(untyped->interpolate(frame)), reference.value(frame)) << frame;
        EXPECT_EQ(as<TaveloColor>(provider.value(frame)), reference.value(frame)) << frame;
        EXPECT_TRUE(provider.hasUpdate(frame));
    }
    // Not even an explicit acknowledgement stops keyframes.
    provider.acknowledgeUpdate();
    EXPECT_TRUE(provider.hasUpdate(0));
}

TEST(ValueProviders, IdentityIsFixedAtCreation) {
    ColorValueProvider a(red);
    ColorValueProvider b(red);
    EXPECT_TRUE(a == b);
    // Equality looks at the value given at construction. After this b shows blue but still equals
    // a, which was also created red.
    b.setColor(blue);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == ColorValueProvider(blue));

    const std::vector<Keyframe<TaveloColor>> keyframes = {Keyframe<TaveloColor>(red)};
    EXPECT_TRUE(ColorValueProvider(keyframes) == ColorValueProvider(keyframes));
    // The kind of source counts too: a single red keyframe isn't equal to a plain red value.
    EXPECT_FALSE(ColorValueProvider(keyframes) == a);

    const ColorValueProvider::Block block = [](CGFloat) { return red; };
    // Two providers made from the very same block are unequal; a block provider equals itself.
    EXPECT_FALSE(ColorValueProvider(block) == ColorValueProvider(block));
    const ColorValueProvider fromBlock(block);
    EXPECT_TRUE(fromBlock == fromBlock);

    FloatValueProvider one(1);
    FloatValueProvider two(2);
    // The reverse of the colour case: both now show 1, but they were created with 1 and 2 and so
    // stay different.
    two.setFloatValue(1);
    EXPECT_FALSE(one == two);
    EXPECT_TRUE(one == FloatValueProvider(1));
    // Doubles compare as numbers: -0 is 0, NaN is never equal.
    EXPECT_TRUE(FloatValueProvider(0.0) == FloatValueProvider(-0.0));
    const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    EXPECT_FALSE(FloatValueProvider(nan) == FloatValueProvider(nan));

    EXPECT_TRUE(PointValueProvider(CGPoint{1, 2}) == PointValueProvider(CGPoint{1, 2}));
    EXPECT_FALSE(PointValueProvider(CGPoint{1, 2}) == PointValueProvider(CGPoint{2, 1}));
    EXPECT_TRUE(SizeValueProvider(CGSize{1, 2}) == SizeValueProvider(CGSize{1, 2}));

    EXPECT_TRUE(GradientValueProvider({red, blue}, {0, 1}) == GradientValueProvider({red, blue}, {0, 1}));
    // Locations are part of the identity as well as the colours.
    EXPECT_FALSE(GradientValueProvider({red, blue}, {0, 1}) == GradientValueProvider({red, blue}, {0, 0.5}));
    const GradientValueProvider::ColorsBlock colors = [](CGFloat) { return std::vector<TaveloColor>{red}; };
    EXPECT_FALSE(GradientValueProvider(colors) == GradientValueProvider(colors));
}

TEST(GradientValueProvider, Layout) {
    const TaveloColor halfBlue(0, 0, 1, 0.5);
    struct Case {
        const char* name;
        std::vector<TaveloColor> colors;
        std::vector<double> locations;
        std::vector<double> value;
    };
    // The value is one flat list: location, red, green and blue for each colour, then location and
    // alpha pairs for all colours if one is translucent. Red and half blue give 0,1,0,0 and
    // 1,0,0,1, then 0,1 and 1,0.5. A missing location is the index over the count less one, so the
    // third of three sits at 2/2 = 1; a lone colour sits at 0, where that division would be by
    // zero.
    const Case cases[] = {
        {"even spread", {red, green, blue}, {}, {0, 1, 0, 0, 0.5, 0, 1, 0, 1, 0, 0, 1}},
        {"missing locations spread by index", {red, green, blue}, {0.2, 0.4}, {0.2, 1, 0, 0, 0.4, 0, 1, 0, 1, 0, 0, 1}},
        {"extra locations ignored", {red, blue}, {0.1, 0.9, 0.95}, {0.1, 1, 0, 0, 0.9, 0, 0, 1}},
        {"alpha stops for every colour", {red, halfBlue}, {}, {0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0.5}},
        {"a lone colour sits at 0", {halfBlue}, {}, {0, 0, 0, 1, 0, 0.5}},
        {"no colours", {}, {0.5}, {}},
    };
    for (const Case& c : cases) {
        GradientValueProvider provider(c.colors, c.locations);
        EXPECT_EQ(provider.value(), c.value) << c.name;
        EXPECT_EQ(as<std::vector<double>>(provider.value(0)), c.value) << c.name;
    }
}

TEST(GradientValueProvider, AssignmentsRecomputeAndUpdatesNeverStop) {
    GradientValueProvider provider({red, blue});
    EXPECT_EQ(provider.valueType(), std::type_index(typeid(std::vector<double>)));
    // Neither a read nor an acknowledgement ends the updates, unlike with a plain float or colour.
    provider.value(0);
    provider.acknowledgeUpdate();
    EXPECT_TRUE(provider.hasUpdate(0));

    // The setters rebuild the list at once; no call with a frame is needed before value() shows
    // it.
    provider.setLocations({0.25, 0.75});
    EXPECT_EQ(provider.value(), (std::vector<double>{0.25, 1, 0, 0, 0.75, 0, 0, 1}));
    // One colour is left for two locations. It takes the first, 0.25, and 0.75 drops out of the
    // list but stays in locations().
    provider.setColors({green});
    EXPECT_EQ(provider.value(), (std::vector<double>{0.25, 0, 1, 0}));
    EXPECT_EQ(provider.colors(), std::vector<TaveloColor>{green});
    EXPECT_EQ(provider.locations(), (std::vector<double>{0.25, 0.75}));
}

TEST(GradientValueProvider, BlocksRunAtTheSameFrameAndLeaveTheFields) {
    GradientValueProvider colorsOnly(
        [](CGFloat frame) { return std::vector<TaveloColor>{TaveloColor(frame, 0, 0, 1)}; });
    // Until the block has run there is no list. Reading frame 0.5 computes one and keeps it, so
    // value() without a frame returns the same list afterwards.
    EXPECT_TRUE(colorsOnly.value().empty());
    EXPECT_EQ(as<std::vector<double>>(colorsOnly.value(0.5)), (std::vector<double>{0, 0.5, 0, 0}));
    EXPECT_EQ(colorsOnly.value(), (std::vector<double>{0, 0.5, 0, 0}));

    GradientValueProvider both([](CGFloat) { return std::vector<TaveloColor>{red, blue}; },
                               [](CGFloat frame) { return std::vector<double>{frame / 10, frame / 5}; });
    EXPECT_TRUE(both.value().empty());
    // Fetching the storage runs neither block; calling its closure does, and that also refreshes
    // value(). At frame 1 the locations are 1/10 = 0.1 and 1/5 = 0.2. The colours and locations
    // fields stay empty throughout.
    const AnyValueProviderStorage storage = both.typeErasedStorage();
    EXPECT_TRUE(both.value().empty());
    EXPECT_EQ(as<std::vector<double>>(std::get<ClosureStorage<AnyValue>>(storage).closure(1)),
              (std::vector<double>{0.1, 1, 0, 0, 0.2, 0, 0, 1}));
    EXPECT_EQ(both.value(), (std::vector<double>{0.1, 1, 0, 0, 0.2, 0, 0, 1}));
    EXPECT_TRUE(both.colors().empty());
    EXPECT_TRUE(both.locations().empty());
    EXPECT_TRUE(both.hasUpdate(0));
}

TEST(InterpolatorProviders, KeyframeGroupInterpolator) {
    const KeyframeGroup<TaveloVector1D> group({
        Keyframe<TaveloVector1D>(TaveloVector1D(0), 0, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
        Keyframe<TaveloVector1D>(TaveloVector1D(10), 10, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
    });
    const std::shared_ptr<AnyValueProvider> provider = interpolator(group);
    EXPECT_EQ(provider->valueType(), std::type_index(typeid(TaveloVector1D)));
    EXPECT_TRUE(std::holds_alternative<ClosureStorage<AnyValue>>(provider->typeErasedStorage()));
    EXPECT_TRUE(provider->hasUpdate(0));
    // Linear from 0 to 10 over ten frames, so frame 4 gives 4; frame 20 lies past the end and
    // holds the last value, 10.
    EXPECT_EQ(as<TaveloVector1D>(provider->value(4)).value, 4);
    EXPECT_EQ(as<TaveloVector1D>(provider->value(20)).value, 10);
    // Past the last keyframe the value stays: the interpolator's own flag, not the provider's reads.
    EXPECT_FALSE(provider->hasUpdate(25));
    // Going back into the animated range brings updates again, although the last read was at frame
    // 20.
    EXPECT_TRUE(provider->hasUpdate(5));

    // Each call makes a new interpolator.
    EXPECT_NE(interpolator(group), provider);
    // Frame 25 reported nothing above, but this interpolator hasn't been read yet, so its first
    // value is still due.
    EXPECT_TRUE(interpolator(group)->hasUpdate(25));
}

// Every value type of a document's keyframes has an interpolator; two keyframes, at 0 and 10.
template <typename T>
void expectGroupInterpolator(T first, T second, const T& atFive) {
    const KeyframeGroup<T> group({
        Keyframe<T>(first, 0, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
        Keyframe<T>(second, 10, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
    });
    const std::shared_ptr<AnyValueProvider> provider = interpolator(group);
    EXPECT_EQ(provider->valueType(), std::type_index(typeid(T)));
    // Frame 5 is halfway with no easing, so types that can be blended give the mean of both
    // values.
    EXPECT_EQ(as<T>(provider->value(5)), atFive);
    EXPECT_EQ(as<T>(provider->value(10)), second);
}

TEST(InterpolatorProviders, EveryDocumentValueType) {
    expectGroupInterpolator(TaveloVector1D(0), TaveloVector1D(10), TaveloVector1D(5));
    expectGroupInterpolator(TaveloVector3D(0, 0, 0), TaveloVector3D(10, 20, 30), TaveloVector3D(5, 10, 15));
    expectGroupInterpolator(red, blue, TaveloColor(0.5, 0, 0.5, 1));
    // Number lists blend element by element.
    expectGroupInterpolator(std::vector<double>{0, 1}, std::vector<double>{1, 0}, std::vector<double>{0.5, 0.5});
    // The paths have one vertex each, so the vertices pair up and both the point and its tangents
    // move halfway.
    BezierPath from;
    from.addVertex(CurveVertex(CGPoint{0, 0}, CGPoint{0, 0}, CGPoint{0, 0}));
    BezierPath to;
    to.addVertex(CurveVertex(CGPoint{10, 0}, CGPoint{10, 0}, CGPoint{10, 0}));
    BezierPath half;
    half.addVertex(CurveVertex(CGPoint{5, 0}, CGPoint{5, 0}, CGPoint{5, 0}));
    expectGroupInterpolator(from, to, half);
    TextDocument hello;
    hello.text = "hello";
    TextDocument world;
    world.text = "world";
    // Text can't be blended: the first document still shows at frame 5 and the second takes over
    // at its own keyframe, 10.
    expectGroupInterpolator(hello, world, hello);
}

TEST(InterpolatorProviders, GroupInterpolatorVendsLists) {
    // Each inner list is animated on its own and supplies one element of the result, in order. The
    // single keyframe stays at 4, while 0 to 8 over eight frames gives 2 at frame 2.
    const std::vector<std::vector<Keyframe<TaveloVector1D>>> dashes = {
        {Keyframe<TaveloVector1D>(TaveloVector1D(4))},
        {Keyframe<TaveloVector1D>(TaveloVector1D(0), 0, false, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt),
         Keyframe<TaveloVector1D>(TaveloVector1D(8), 8, false, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt)},
    };
    GroupInterpolatorProvider<TaveloVector1D> provider(dashes);
    EXPECT_EQ(provider.valueType(), std::type_index(typeid(std::vector<TaveloVector1D>)));
    const auto values = as<std::vector<TaveloVector1D>>(provider.value(2));
    EXPECT_EQ(values, (std::vector<TaveloVector1D>{TaveloVector1D(4), TaveloVector1D(2)}));
    // One list still moving is enough for an update, even though the other is constant.
    EXPECT_TRUE(provider.hasUpdate(3));
}

} // namespace
} // namespace tavelo
