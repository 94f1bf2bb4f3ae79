#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace tavelo {

template <class Content, class Modifier>
struct ModifiedContent;

struct OpacityModifier {
    double opacity;
};
template <class Overlay>
struct OverlayModifier {
    Overlay content;
};
struct OnAppearModifier {
    std::function<void()> action;
};
template <class T>
struct OnChangeModifier {
    T value;
    std::function<void(const T&)> action;
};

// The base of declarative view values: copyable values that either have a body() (a view made
// of other views) or are one of the host's primitives. The modifiers return wrapped copies.
template <class Self>
struct View {
    // Multiplies the effective opacity of the view and everything in it.
    auto opacity(double opacity) const { return wrap(OpacityModifier{opacity}); }
    // `content` over the view, proposed the view's size and centred on it.
    template <class Overlay>
    auto overlay(Overlay content) const {
        return wrap(OverlayModifier<Overlay>{std::move(content)});
    }
    // Runs after the pass in which the view's identity appears, and each time the root appears.
    auto onAppear(std::function<void()> action) const { return wrap(OnAppearModifier{std::move(action)}); }
    // Runs with the new value after a pass in which `of` differs from the value of the pass
    // before; not at the first appearance.
    template <class T>
    auto onChange(T of, std::type_identity_t<std::function<void(const T&)>> action) const {
        return wrap(OnChangeModifier<T>{std::move(of), std::move(action)});
    }

private:
    template <class Modifier>
    ModifiedContent<Self, Modifier> wrap(Modifier modifier) const {
        return ModifiedContent<Self, Modifier>(static_cast<const Self&>(*this), std::move(modifier));
    }
};

template <class Content, class Modifier>
struct ModifiedContent : View<ModifiedContent<Content, Modifier>> {
    ModifiedContent(Content c, Modifier m) : content(std::move(c)), modifier(std::move(m)) {}
    Content content;
    Modifier modifier;
};

// Shows nothing and takes no room.
struct EmptyView : View<EmptyView> {};

// What a timeline's content is told at each of its updates.
struct TimelineViewContext {
    double date;
};

// A schedule that updates at every display tick, no more often than `minimumInterval` when one
// is given, and never while paused.
struct AnimationTimelineSchedule {
    std::optional<double> minimumInterval;
    bool paused = false;
};

// Content that the host evaluates again at each tick its schedule allows.
template <class Content>
struct TimelineView : View<TimelineView<Content>> {
    TimelineView(AnimationTimelineSchedule s, std::function<Content(const TimelineViewContext&)> c)
        : schedule(s), content(std::move(c)) {}
    AnimationTimelineSchedule schedule;
    std::function<Content(const TimelineViewContext&)> content;
};

} // namespace tavelo
