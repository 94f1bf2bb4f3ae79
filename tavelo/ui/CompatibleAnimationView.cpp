/*
 * Wraps one inner animation view and translates between the simple types of the compatibility
 * interface and those of the playback code. The factories obtain an inner view, hand it to the
 * private constructor and send the result through pinned(), which joins the two in the view tree.
 * The inner pointer is fixed from then on, so later calls act on the same playback state. The
 * description, loop count and text provider are also stored in the wrapper, because their getters
 * answer from there, while the other properties are read back from the inner view. Empty optionals
 * become plain defaults on the way out.
 */
#include "tavelo/ui/CompatibleAnimationView.hpp"

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "tavelo/api/TaveloAnimationCache.hpp"
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/DictionaryTextProvider.hpp"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace tavelo {
namespace {

// Shared by the factory and the setter, so a description resolves through the same cache on either
// path. A null result is passed on as it is and means a view without an animation.
std::shared_ptr<const TaveloAnimation> load(const CompatibleAnimation& description) {
    return TaveloAnimation::named(description.name(), description.bundle(), description.subdirectory(),
                                  TaveloAnimationCache::shared());
}

std::shared_ptr<TaveloAnimationView> innerView(std::shared_ptr<const TaveloAnimation> animation,
                                               CompatibleRenderingEngineOption option) {
    return TaveloAnimationView::make(std::move(animation), nullptr, std::make_shared<DefaultTextProvider>(),
                                     std::make_shared<DefaultFontProvider>(), generateTaveloConfiguration(option),
                                     TaveloLogger::shared());
}

} // namespace

// MARK: - Construction

CompatibleAnimationView::CompatibleAnimationView(std::shared_ptr<TaveloAnimationView> animationView,
                                                 const CGRect& frame,
                                                 std::shared_ptr<const CompatibleAnimation> compatibleAnimation)
    : UIView(frame), compatibleAnimation_(std::move(compatibleAnimation)), animationView_(std::move(animationView)) {}

// Runs on a finished wrapper, not in the constructor, and returns the same pointer so that each
// factory can end with it.
std::shared_ptr<CompatibleAnimationView>
CompatibleAnimationView::pinned(std::shared_ptr<CompatibleAnimationView> view) {
    auto& inner = *view->animationView_;
    // Left on, the autoresizing mask would become constraints of its own and conflict with the
    // four edges below.
    inner.setTranslatesAutoresizingMaskIntoConstraints(false);
    view->UIView::addSubview(view->animationView_);
    // The inner view must already be a subview here: constraints between two views need a common
    // ancestor when they are activated.
    NSLayoutConstraint::activate({inner.topAnchor().constraint(view->topAnchor()),
                                  inner.trailingAnchor().constraint(view->trailingAnchor()),
                                  inner.leadingAnchor().constraint(view->leadingAnchor()),
                                  inner.bottomAnchor().constraint(view->bottomAnchor())});
    return view;
}

std::shared_ptr<CompatibleAnimationView>
CompatibleAnimationView::make(std::shared_ptr<const CompatibleAnimation> compatibleAnimation,
                              CompatibleRenderingEngineOption option) {
    // The description is read here, before it is moved into the wrapper below. Swapping the two
    // would load from an emptied pointer.
    auto animation = compatibleAnimation ? load(*compatibleAnimation) : nullptr;
    auto inner = innerView(std::move(animation), option);
    return pinned(std::shared_ptr<CompatibleAnimationView>(
        new CompatibleAnimationView(std::move(inner), CGRect(), std::move(compatibleAnimation))));
}

std::shared_ptr<CompatibleAnimationView> CompatibleAnimationView::makeFromURL(const URL& url,
                                                                              CompatibleRenderingEngineOption option) {
    // The empty handler discards a download error, so a failure leaves the view without an
    // animation and reports nothing. No description is stored, so compatibleAnimation() stays null
    // even after the download has arrived.
    auto inner = TaveloAnimationView::makeFromURL(url, nullptr, TaveloConfiguration::defaultURLSession(),
                                                  [](std::exception_ptr) {}, TaveloAnimationCache::shared(),
                                                  generateTaveloConfiguration(option));
    return pinned(std::shared_ptr<CompatibleAnimationView>(new CompatibleAnimationView(std::move(inner), CGRect())));
}

std::shared_ptr<CompatibleAnimationView> CompatibleAnimationView::makeFromData(std::span<const std::uint8_t> data,
                                                                               CompatibleRenderingEngineOption option) {
    std::shared_ptr<const TaveloAnimation> animation;
    try {
        animation = TaveloAnimation::from(data, TaveloConfiguration::shared().decodingStrategy);
    } catch (const std::exception&) {
        // Bytes that are no document give an empty view, without a word.
    }
    // Null after a failed decode, which selects the form that takes no animation. The engine
    // option is applied in both cases.
    auto inner = animation ? innerView(std::move(animation), option)
                           : TaveloAnimationView::make(generateTaveloConfiguration(option), TaveloLogger::shared());
    return pinned(std::shared_ptr<CompatibleAnimationView>(new CompatibleAnimationView(std::move(inner), CGRect())));
}

std::shared_ptr<CompatibleAnimationView> CompatibleAnimationView::make(const CGRect& frame) {
    // The inner view starts with an empty frame and takes its size from the pinned edges once
    // layout runs.
    auto inner = TaveloAnimationView::make(CGRect());
    return pinned(std::shared_ptr<CompatibleAnimationView>(new CompatibleAnimationView(std::move(inner), frame)));
}

// MARK: - Properties

void CompatibleAnimationView::setCompatibleAnimation(std::shared_ptr<const CompatibleAnimation> animation) {
    compatibleAnimation_ = std::move(animation);
    // The inner view is set even when loading gives null, so a description that does not load
    // still removes the previous animation.
    animationView_->setAnimation(compatibleAnimation_ ? load(*compatibleAnimation_) : nullptr);
}

void CompatibleAnimationView::setLoopAnimationCount(double count) {
    // Checked before anything is stored, so the old count and loop mode survive the throw. NaN
    // equals nothing, -1 included, and would otherwise pass as a repeat count.
    if (std::isnan(count)) throw std::invalid_argument("loopAnimationCount: NaN names no loop mode");
    loopAnimationCount_ = count;
    // Only exactly -1 loops; -2 or 2.5 goes to repeat() unchanged. The inner view gets a float
    // while the getter keeps the double, so 0.1 reads back as 0.1 and not as its float rounding.
    animationView_->setLoopMode(count == -1 ? TaveloLoopMode::loop()
                                            : TaveloLoopMode::repeat(static_cast<float>(count)));
}

void CompatibleAnimationView::setCompatibleDictionaryTextProvider(
    std::shared_ptr<const CompatibleDictionaryTextProvider> provider) {
    textProvider_ = std::move(provider);
    if (textProvider_) {
        // The inner view receives a new provider built from the texts, not the caller's object,
        // which is kept for the getter.
        animationView_->setTextProvider(std::make_shared<DictionaryTextProvider>(textProvider_->values()));
    } else {
        // The same kind of provider innerView() starts with, so removing the texts restores the
        // default.
        animationView_->setTextProvider(std::make_shared<DefaultTextProvider>());
    }
}

double CompatibleAnimationView::duration() const {
    const auto& animation = animationView_->animation();
    return animation ? animation->duration() : 0;
}

CompatibleBackgroundBehavior CompatibleAnimationView::backgroundMode() const {
    return compatibleBackgroundBehavior(animationView_->backgroundBehavior());
}

void CompatibleAnimationView::setBackgroundMode(CompatibleBackgroundBehavior mode) {
    animationView_->setBackgroundBehavior(taveloBackgroundBehavior(mode));
}

// MARK: - Playback

void CompatibleAnimationView::playFromProgress(CGFloat fromProgress, CGFloat toProgress, Completion completion) {
    // An empty loop mode leaves the choice to the inner view, so setLoopAnimationCount() also
    // governs this range.
    animationView_->playFromProgress(fromProgress, toProgress, std::nullopt, std::move(completion));
}

void CompatibleAnimationView::playFromFrame(CGFloat fromFrame, CGFloat toFrame, Completion completion) {
    animationView_->playFromFrame(fromFrame, toFrame, std::nullopt, std::move(completion));
}

void CompatibleAnimationView::playFromMarker(const std::string& fromMarker, const std::string& toMarker,
                                             Completion completion) {
    animationView_->playFromMarker(fromMarker, toMarker, true, std::nullopt, std::move(completion));
}

void CompatibleAnimationView::playMarker(const std::string& marker, Completion completion) {
    animationView_->playMarker(marker, std::nullopt, std::move(completion));
}

// MARK: - Keypaths

std::optional<AnyValue> CompatibleAnimationView::getValue(const CompatibleAnimationKeypath& keypath, CGFloat atFrame) {
    return animationView_->getValue(keypath.animationKeypath(), atFrame);
}

bool CompatibleAnimationView::setColorValue(const UIColor& color, const CompatibleAnimationKeypath& keypath) {
    // The shared configuration's space, as every colour the engines make, not the view's.
    const CGColorRef converted = color.cgColor()->converted(TaveloConfiguration::shared().colorSpace);
    TaveloColor value;
    // The count guards the four reads below: a grey result has only two components, grey and
    // alpha. A failed conversion or another count takes the fallback.
    if (converted && converted->numberOfComponents() == 4) {
        const auto& c = converted->components();
        value = TaveloColor(c[0], c[1], c[2], c[3]);
    } else {
        // The fallback takes the colour's own red, green, blue and alpha, without the shared
        // colour space.
        CGFloat red = 0, green = 0, blue = 0, alpha = 0;
        color.getRed(red, green, blue, alpha);
        value = TaveloColor(red, green, blue, alpha);
    }
    // The layer stores a provider only while it has a root.
    if (!animationView_->taveloAnimationLayer()->animationLayer()) return false;
    animationView_->setValueProvider(std::make_shared<ColorValueProvider>(value), keypath.animationKeypath());
    // True says that the provider was handed over, not that a layer matches the keypath.
    return true;
}

UIColorRef CompatibleAnimationView::getColorValue(const CompatibleAnimationKeypath& keypath, CGFloat atFrame) {
    const auto value = animationView_->getValue(keypath.animationKeypath(), atFrame);
    // An empty result and a value of another type, such as a number, both end as a null colour.
    const auto* color = value ? std::get_if<TaveloColor>(&*value) : nullptr;
    return color ? UIColor::make(color->r, color->g, color->b, color->a) : nullptr;
}

bool CompatibleAnimationView::addSubview(const std::shared_ptr<AnimationSubview>& subview,
                                         const CompatibleAnimationKeypath& keypath) {
    animationView_->addSubview(subview, keypath.animationKeypath());
    // Success is read from the view tree: an attached subview has this inner view as its parent.
    // The subview must not be null.
    return subview->superview() == animationView_;
}

CGRect CompatibleAnimationView::convert(const CGRect& rect, const CompatibleAnimationKeypath* toLayerAt) {
    // A null pointer becomes an empty optional, so the inner view is asked without a keypath.
    const auto keypath = toLayerAt ? std::optional(toLayerAt->animationKeypath()) : std::nullopt;
    return animationView_->convert(rect, keypath).value_or(CGRect());
}

CGPoint CompatibleAnimationView::convert(CGPoint point, const CompatibleAnimationKeypath* toLayerAt) {
    const auto keypath = toLayerAt ? std::optional(toLayerAt->animationKeypath()) : std::nullopt;
    return animationView_->convert(point, keypath).value_or(CGPoint());
}

// MARK: - Markers

CGFloat CompatibleAnimationView::progressTime(std::string_view forMarker) const {
    // A marker at the very start also gives 0, so the result alone does not tell whether the
    // marker exists.
    return animationView_->progressTime(forMarker).value_or(0);
}

CGFloat CompatibleAnimationView::frameTime(std::string_view forMarker) const {
    return animationView_->frameTime(forMarker).value_or(0);
}

CGFloat CompatibleAnimationView::durationFrameTime(std::string_view forMarker) const {
    return animationView_->durationFrameTime(forMarker).value_or(0);
}

} // namespace tavelo
