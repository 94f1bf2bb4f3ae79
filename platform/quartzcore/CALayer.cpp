/*
 * Holds a layer's model values, its place in the tree and its attached animations, and computes
 * from them what is shown at a given time. Value setters other than setName pass through
 * changeValue, which stores the value and, on a model layer with actions enabled, can attach an
 * implicit animation. presentation clones the layer, converts media time to local time and applies
 * the animations in order onto the clone. Layout and display wait behind flags until
 * layoutIfNeeded and displayIfNeeded run. Time and coordinate conversions climb through
 * timeParent, which leads to the superlayer or, for a mask, to the layer it masks.
 */
#include "platform/quartzcore/CALayer.hpp"

#include "platform/coregraphics/CGColorSpace.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "platform/quartzcore/Compositor.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelo {
namespace {

CGColorRef opaqueBlack() {
    static const CGColorRef black = [] {
        const std::array<CGFloat, 4> components{0, 0, 0, 1};
        return CGColor::create(CGColorSpaceCreateDeviceRGB(), components);
    }();
    return black;
}

std::optional<CGFloat> numberOf(const CAValue& value) {
    return value.number();
}

bool truthOf(const CAValue& value) {
    auto number = value.number();
    return number && *number != 0;
}

CGColorRef colorOf(const CAValue& value) {
    // Nil and values of other kinds both come out as a null colour, which lets setValue clear a
    // colour property.
    auto color = value.get<CGColorRef>();
    return color ? *color : nullptr;
}

// (x, y, 0, 1) through a row-vector matrix, with the perspective divide.
CGPoint project(const CATransform3D& m, CGPoint p) noexcept {
    const double x = p.x * m.m11 + p.y * m.m21 + m.m41;
    const double y = p.x * m.m12 + p.y * m.m22 + m.m42;
    const double w = p.x * m.m14 + p.y * m.m24 + m.m44;
    // A w of 0 has no finite image, so the undivided point is returned instead of dividing by
    // zero; with w = 2, (10, 6) becomes (5, 3).
    if (w != 0 && w != 1) return {x / w, y / w};
    return {x, y};
}

CGRect projectRect(const CATransform3D& m, const CGRect& rect) noexcept {
    // A rotated or skewed rectangle may have no upright image, so the result is the smallest
    // upright box around its four projected corners: a 10 by 20 rectangle turned a quarter
    // measures 20 by 10.
    const CGRect r = rect.standardized();
    const std::array<CGPoint, 4> corners{
        project(m, {r.minX(), r.minY()}), project(m, {r.maxX(), r.minY()}),
        project(m, {r.maxX(), r.maxY()}), project(m, {r.minX(), r.maxY()})};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const CGPoint& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

constexpr std::string_view kTransformPrefix = "transform.";

} // namespace

std::shared_ptr<CALayer> CALayer::make() {
    return std::make_shared<CALayer>();
}

CALayer::CALayer() : shadowColor_(opaqueBlack()) {}

// Copies the property values for a presentation layer but not the superlayer, sublayers, mask or
// animations. The enable_shared_from_this base starts empty because the copy gets an owner of its
// own. A model source must already be owned by a shared_ptr, or shared_from_this throws
// std::bad_weak_ptr.
CALayer::CALayer(InitLayer, const CALayer& layer)
    : std::enable_shared_from_this<CALayer>(), bounds_(layer.bounds_),
      position_(layer.position_), anchorPoint_(layer.anchorPoint_), zPosition_(layer.zPosition_),
      transform_(layer.transform_), components_(layer.components_),
      geometryFlipped_(layer.geometryFlipped_), opacity_(layer.opacity_), hidden_(layer.hidden_),
      masksToBounds_(layer.masksToBounds_), backgroundColor_(layer.backgroundColor_),
      contents_(layer.contents_), contentsGravity_(layer.contentsGravity_),
      contentsScale_(layer.contentsScale_), compositingFilter_(layer.compositingFilter_),
      shadowOpacity_(layer.shadowOpacity_), shadowRadius_(layer.shadowRadius_),
      shadowColor_(layer.shadowColor_), shadowOffset_(layer.shadowOffset_),
      shouldRasterize_(layer.shouldRasterize_), name_(layer.name_), speed_(layer.speed_),
      timeOffset_(layer.timeOffset_), beginTime_(layer.beginTime_),
      dynamicValues_(layer.dynamicValues_), actions_(layer.actions_), rendered_(true),
      isPresentation_(true) {
    if (!layer.isPresentation_) {
        model_ = std::const_pointer_cast<CALayer>(layer.shared_from_this());
    } else {
        model_ = layer.model_;
    }
}

std::shared_ptr<CALayer> CALayer::clonePresentation() const {
    return std::make_shared<CALayer>(InitLayer{}, *this);
}

// Common path for property changes. The action is looked up first, the value stored next and the
// animation attached last, so it plays over the new model value. A presentation copy skips the
// action: add ignores such a copy, and it has to take the animated values as they are.
void CALayer::changeValue(std::string_view key, const std::function<void()>& assign) {
    std::shared_ptr<CAAnimation> implicit;
    if (!isPresentation_ && !CATransaction::disableActions()) {
        implicit = action(key);
    }
    assign();
    if (implicit) {
        runAction(implicit, key);
    }
}

void CALayer::runAction(const std::shared_ptr<CAAnimation>& action, std::string_view key) {
    // The action object may serve many changes, so the transaction's duration and timing are
    // filled into a copy, and only where the action left them unset. Attaching under the
    // property's key makes a second change replace the animation still running from the first.
    auto animation = action->copy();
    if (animation->duration == 0) animation->duration = CATransaction::animationDuration();
    if (!animation->timingFunction) {
        animation->timingFunction = CATransaction::animationTimingFunction();
    }
    add(animation, std::string(key));
}

// Geometry.

void CALayer::setBounds(const CGRect& bounds) {
    changeValue("bounds", [&] {
        if (!(bounds_.origin == bounds.origin && bounds_.size == bounds.size)) {
            bounds_ = bounds;
            if (!isPresentation_) needsLayout_ = true;
        }
    });
}

void CALayer::setPosition(CGPoint position) {
    changeValue("position", [&] { position_ = position; });
}

void CALayer::setAnchorPoint(CGPoint anchorPoint) {
    changeValue("anchorPoint", [&] { anchorPoint_ = anchorPoint; });
}

void CALayer::setZPosition(CGFloat zPosition) {
    changeValue("zPosition", [&] { zPosition_ = zPosition; });
}

void CALayer::setTransform(const CATransform3D& transform) {
    changeValue("transform", [&] {
        transform_ = transform;
        // The kept components describe the old matrix, so they are dropped here and derived again
        // on the next component access.
        components_.reset();
    });
}

CGRect CALayer::frame() const noexcept {
    return projectRect(toParent(), bounds_);
}

void CALayer::setFrame(const CGRect& frame) {
    // Solves for the position that places an untransformed layer on the frame: with anchor (0.5,
    // 0.5), frame (150, 75, 100, 50) gives position (200, 100) and a bounds size of 100 by 50. The
    // bounds origin is kept. Position and bounds go through their own setters, so two actions may
    // run.
    const CGRect r = frame.standardized();
    setPosition({r.origin.x + anchorPoint_.x * r.size.width,
                 r.origin.y + anchorPoint_.y * r.size.height});
    setBounds({bounds_.origin, r.size});
}

void CALayer::setGeometryFlipped(bool flipped) {
    changeValue("geometryFlipped", [&] { geometryFlipped_ = flipped; });
}

// Appearance.

void CALayer::setOpacity(float opacity) {
    changeValue("opacity", [&] { opacity_ = opacity; });
}

void CALayer::setHidden(bool hidden) {
    changeValue("hidden", [&] { hidden_ = hidden; });
}

void CALayer::setMasksToBounds(bool masks) {
    changeValue("masksToBounds", [&] { masksToBounds_ = masks; });
}

void CALayer::setBackgroundColor(CGColorRef color) {
    changeValue("backgroundColor", [&] { backgroundColor_ = std::move(color); });
}

void CALayer::setContents(std::shared_ptr<const CGImage> contents) {
    changeValue("contents", [&] { contents_ = std::move(contents); });
}

void CALayer::setContentsGravity(std::string gravity) {
    changeValue("contentsGravity", [&] { contentsGravity_ = std::move(gravity); });
}

void CALayer::setContentsScale(CGFloat scale) {
    changeValue("contentsScale", [&] { contentsScale_ = scale; });
}

void CALayer::setCompositingFilter(std::optional<std::string> filter) {
    changeValue("compositingFilter", [&] { compositingFilter_ = std::move(filter); });
}

void CALayer::setShadowOpacity(float opacity) {
    changeValue("shadowOpacity", [&] { shadowOpacity_ = opacity; });
}

void CALayer::setShadowRadius(CGFloat radius) {
    changeValue("shadowRadius", [&] { shadowRadius_ = radius; });
}

void CALayer::setShadowColor(CGColorRef color) {
    changeValue("shadowColor", [&] { shadowColor_ = std::move(color); });
}

void CALayer::setShadowOffset(CGSize offset) {
    changeValue("shadowOffset", [&] { shadowOffset_ = offset; });
}

void CALayer::setShouldRasterize(bool rasterize) {
    changeValue("shouldRasterize", [&] { shouldRasterize_ = rasterize; });
}

void CALayer::setName(std::string name) {
    name_ = std::move(name);
}

void CALayer::setSpeed(float speed) {
    changeValue("speed", [&] { speed_ = speed; });
}

void CALayer::setTimeOffset(double offset) {
    changeValue("timeOffset", [&] { timeOffset_ = offset; });
}

void CALayer::setBeginTime(double time) {
    changeValue("beginTime", [&] { beginTime_ = time; });
}

// Tree.

bool CALayer::isAncestorOrSelf(const CALayer* layer) const noexcept {
    // Walks upward from this layer through superlayers and mask owners. Attaching a layer for
    // which this is true would close a loop, and the walks that follow timeParent would not end.
    for (const CALayer* node = this; node; node = node->timeParent()) {
        if (node == layer) return true;
    }
    return false;
}

void CALayer::setSublayers(std::vector<std::shared_ptr<CALayer>> sublayers) {
    ++treeChanges_;
    changeValue("sublayers", [&] {
        // Old sublayers lose their parent link before the new ones are linked, so a layer present
        // in both lists is attached again as new.
        for (const auto& old : std::exchange(sublayers_, {})) {
            old->superlayer_.reset();
        }
        for (const auto& layer : sublayers) {
            if (!layer || isAncestorOrSelf(layer.get())) continue;
            // The links to this layer were just cleared, so one that already points here is a
            // duplicate: {a, b, a} gives a, b.
            if (layer->superlayer_.lock().get() == this) continue;
            layer->removeFromSuperlayer();
            layer->superlayer_ = weak_from_this();
            sublayers_.push_back(layer);
        }
        needsLayout_ = true;
    });
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
    insertSublayer(layer, sublayers_.size());
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index) {
    if (!layer || isAncestorOrSelf(layer.get())) {
        return;
    }
    ++treeChanges_;
    changeValue("sublayers", [&] {
        // The argument may refer to an entry of a list that the removal changes, so a copy of the
        // pointer keeps the layer alive and reachable.
        auto keep = layer;
        keep->removeFromSuperlayer();
        keep->superlayer_ = weak_from_this();
        // The index is clamped after the removal, because moving a layer within the same parent
        // shortens the list: inserting a at 3 in a, b, c first leaves b, c and then ends with b,
        // c, a.
        const auto at = sublayers_.begin() +
                        static_cast<std::ptrdiff_t>(std::min(index, sublayers_.size()));
        sublayers_.insert(at, keep);
        needsLayout_ = true;
    });
}

void CALayer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    if (!parent) {
        return;
    }
    // The parent's list may hold the last reference, so self keeps this layer alive until its own
    // link is reset.
    auto self = shared_from_this();
    ++treeChanges_;
    parent->changeValue("sublayers", [&] {
        auto& list = parent->sublayers_;
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
        superlayer_.reset();
        parent->needsLayout_ = true;
    });
}

void CALayer::setMask(std::shared_ptr<CALayer> mask) {
    if (mask && isAncestorOrSelf(mask.get())) {
        return;
    }
    ++treeChanges_;
    changeValue("mask", [&] {
        // The mask's former ties to a superlayer or another masked layer are cut before the new
        // link is made. Clearing the old mask first also makes setting the same mask again work:
        // its link is removed and then restored.
        if (mask_) mask_->maskedLayer_.reset();
        if (mask) {
            mask->removeFromSuperlayer();
            if (auto previous = mask->maskedLayer_.lock(); previous && previous.get() != this) {
                previous->mask_.reset();
            }
            mask->maskedLayer_ = weak_from_this();
        }
        mask_ = std::move(mask);
    });
}

// Layout.

void CALayer::setNeedsLayout() {
    needsLayout_ = true;
}

void CALayer::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the call, so a layoutSublayers that asks for layout again is not
        // forgotten; the request waits for the next pass.
        needsLayout_ = false;
        layoutSublayers();
    }
    // A snapshot: layout may change the tree it walks.
    const auto children = sublayers_;
    for (const auto& child : children) {
        child->layoutIfNeeded();
    }
    if (auto mask = mask_) {
        mask->layoutIfNeeded();
    }
}

void CALayer::layoutSublayers() {}

// Display.

void CALayer::setNeedsDisplay() {
    needsDisplay_ = true;
}

void CALayer::displayIfNeeded() {
    if (needsDisplay_) {
        needsDisplay_ = false;
        display();
    }
}

// A layer's own drawing becomes its contents: a backing store at contentsScale resolution that
// draw(in:) paints. Only layers marked for display pay for it.
void CALayer::display() {
    setContents(makeBackingStore(*this));
}

void CALayer::draw(CGContext&) {}

// The screen's space is flipped (y down); every geometryFlipped layer on the way up, this one
// included, turns it over once more (see the compositor).
bool CALayer::contentsAreFlipped() const {
    bool flipped = true;
    for (const CALayer* node = this; node; node = node->timeParent()) {
        // Inequality of two bools toggles the result: one flipped layer on the way gives false,
        // two give true again.
        flipped = flipped != node->geometryFlipped_;
    }
    return flipped;
}

bool CALayer::needsDisplay(std::string_view) const {
    return false;
}

// Actions.

void CALayer::setActions(Actions actions) {
    actions_ = std::move(actions);
}

std::shared_ptr<CAAnimation> CALayer::action(std::string_view key) const {
    if (auto it = actions_.find(key); it != actions_.end()) {
        return it->second;
    }
    return nullptr;
}

// Animations.

void CALayer::detachAnimation(const std::shared_ptr<CAAnimation>& animation, bool finished) {
    animation->detached_ = true;
    postStop(animation, finished);
}

// Each attached copy tells its delegate once that it stopped.
void CALayer::postStop(const std::shared_ptr<CAAnimation>& animation, bool finished) {
    if (animation->stopPosted_ || !animation->delegate) {
        return;
    }
    animation->stopPosted_ = true;
    // The callback is deferred and holds its own reference to the animation, which by then may
    // have left the layer's list.
    CATransaction::post([animation, finished] {
        animation->delegate->animationDidStop(animation, finished);
    });
}

void CALayer::add(const std::shared_ptr<CAAnimation>& animation, std::string key) {
    if (!animation || isPresentation_) {
        return;
    }
    // The layer attaches its own copy, so later changes to the caller's animation have no effect
    // and the same object can be added to several layers.
    auto attached = animation->copy();
    // A begin time of 0 means now, written in this layer's local time because that is what
    // presentation passes to apply.
    if (attached->beginTime == 0) {
        attached->beginTime = convertTime(CACurrentMediaTime(), nullptr);
    }
    // A key names at most one animation, so the older one is stopped as unfinished. Animations
    // without a key are not matched and can run side by side.
    if (!key.empty()) {
        auto it = std::find_if(animations_.begin(), animations_.end(),
                               [&](const auto& entry) { return entry.first == key; });
        if (it != animations_.end()) {
            auto replaced = it->second;
            animations_.erase(it);
            detachAnimation(replaced, false);
        }
    }
    // A full list drops its oldest entry, which keeps the count from passing kMaxAnimations when
    // keyless animations are added without end.
    if (animations_.size() >= kMaxAnimations) {
        auto oldest = animations_.front().second;
        animations_.erase(animations_.begin());
        detachAnimation(oldest, false);
    }
    animations_.emplace_back(std::move(key), attached);
    CATransaction::didAddAnimation(attached);
}

std::shared_ptr<CAAnimation> CALayer::animation(std::string_view key) const {
    for (const auto& [name, animation] : animations_) {
        if (!key.empty() && name == key) return animation;
    }
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : animations_) {
        if (!entry.first.empty()) keys.push_back(entry.first);
    }
    return keys;
}

void CALayer::removeAnimation(std::string_view key) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const auto& entry) { return !key.empty() && entry.first == key; });
    if (it == animations_.end()) {
        return;
    }
    auto removed = it->second;
    animations_.erase(it);
    detachAnimation(removed, false);
}

void CALayer::removeAllAnimations() {
    for (auto& entry : std::exchange(animations_, {})) {
        detachAnimation(entry.second, false);
    }
}

// Transform components.

// The model transform as T·Rx·Ry·Rz·S (column-vector order, row-vector storage transposed),
// decomposed once and then kept, so that writing one component never drifts the others.
const CALayer::TransformComponents& CALayer::transformComponents() const {
    if (components_) {
        return *components_;
    }
    TransformComponents c;
    const CATransform3D& m = transform_;
    c.translation[0] = m.m41;
    c.translation[1] = m.m42;
    c.translation[2] = m.m43;
    double rows[3][3] = {{m.m11, m.m12, m.m13}, {m.m21, m.m22, m.m23}, {m.m31, m.m32, m.m33}};
    for (int i = 0; i < 3; ++i) {
        // The length of a row is the scale of its axis. A zero row stays zero rather than being
        // divided into NaN.
        c.scale[i] = std::hypot(rows[i][0], rows[i][1], rows[i][2]);
        for (int j = 0; j < 3 && c.scale[i] != 0; ++j) rows[i][j] /= c.scale[i];
    }
    // Scaling by (-2, 3, 1) gives lengths 2, 3 and 1 and determinant -1, so x is negated back to
    // -2 and a pure rotation is left.
    const double determinant =
        rows[0][0] * (rows[1][1] * rows[2][2] - rows[1][2] * rows[2][1]) -
        rows[0][1] * (rows[1][0] * rows[2][2] - rows[1][2] * rows[2][0]) +
        rows[0][2] * (rows[1][0] * rows[2][1] - rows[1][1] * rows[2][0]);
    if (determinant < 0) {
        // A mirror is read as a negative x scale.
        c.scale[0] = -c.scale[0];
        for (double& v : rows[0]) v = -v;
    }
    // R (column form) = Rx·Ry·Rz is the transpose of the normalised rows.
    auto R = [&](int i, int j) { return rows[j][i]; };
    // Rounding can push the entry just past 1, where asin would return NaN.
    const double sinY = std::clamp(R(0, 2), -1.0, 1.0);
    c.rotation[1] = std::asin(sinY);
    // asin yields an angle whose cosine is not negative, so the atan2 pairs give x and z directly.
    // Near a quarter turn about y that cosine vanishes and x and z turn about the same axis; z is
    // then set to 0 and x takes the whole turn.
    if (std::abs(sinY) < 1 - 1e-12) {
        c.rotation[0] = std::atan2(-R(1, 2), R(2, 2));
        c.rotation[2] = std::atan2(-R(0, 1), R(0, 0));
    } else {
        c.rotation[0] = std::atan2(R(2, 1), R(1, 1));
        c.rotation[2] = 0;
    }
    for (double& v : c.rotation) {
        if (std::isnan(v)) v = 0;
    }
    components_ = c;
    return *components_;
}

std::optional<CAValue> CALayer::transformComponent(std::string_view keyPath) const {
    if (!keyPath.starts_with(kTransformPrefix)) return std::nullopt;
    const std::string_view sub = keyPath.substr(kTransformPrefix.size());
    const TransformComponents& c = transformComponents();
    if (sub == "translation") return CAValue(CGPoint{c.translation[0], c.translation[1]});
    if (sub == "translation.x") return CAValue(c.translation[0]);
    if (sub == "translation.y") return CAValue(c.translation[1]);
    if (sub == "translation.z") return CAValue(c.translation[2]);
    // A uniform scale reads as the mean of x and y.
    if (sub == "scale") return CAValue((c.scale[0] + c.scale[1]) / 2);
    if (sub == "scale.x") return CAValue(c.scale[0]);
    if (sub == "scale.y") return CAValue(c.scale[1]);
    if (sub == "scale.z") return CAValue(c.scale[2]);
    if (sub == "rotation" || sub == "rotation.z") return CAValue(c.rotation[2]);
    if (sub == "rotation.x") return CAValue(c.rotation[0]);
    if (sub == "rotation.y") return CAValue(c.rotation[1]);
    return std::nullopt;
}

bool CALayer::setTransformComponent(const CAValue& value, std::string_view keyPath) {
    if (!keyPath.starts_with(kTransformPrefix)) return false;
    const std::string_view sub = keyPath.substr(kTransformPrefix.size());
    TransformComponents c = transformComponents();
    const auto number = value.number();
    const CGPoint* point = value.get<CGPoint>();
    if (sub == "translation") {
        // The key is known but the value is of the wrong kind, so it is ignored and still reported
        // as handled.
        if (!point) return true;
        c.translation[0] = point->x;
        c.translation[1] = point->y;
    } else {
        // Slots 0 to 2 are translation, 3 to 5 rotation, 6 to 8 scale, and 9 sets the three scales
        // at once; rotation.y, slot 4, lands in rotation[1].
        static constexpr std::array<std::pair<std::string_view, int>, 11> slots{{
            {"translation.x", 0}, {"translation.y", 1}, {"translation.z", 2},
            {"rotation.x", 3}, {"rotation.y", 4}, {"rotation.z", 5}, {"rotation", 5},
            {"scale.x", 6}, {"scale.y", 7}, {"scale.z", 8}, {"scale", 9}}};
        auto slot = std::find_if(slots.begin(), slots.end(),
                                 [&](const auto& entry) { return entry.first == sub; });
        if (slot == slots.end()) return false;
        if (!number) return true;
        const int index = slot->second;
        if (index < 3) c.translation[index] = *number;
        else if (index < 6) c.rotation[index - 3] = *number;
        else if (index < 9) c.scale[index - 6] = *number;
        else c.scale[0] = c.scale[1] = c.scale[2] = *number;
    }
    // These calls put the new step before the earlier ones, so a point is scaled first, then
    // turned about z, y and x, and moved last, which is the order transformComponents takes apart.
    CATransform3D t = CATransform3DMakeTranslation(c.translation[0], c.translation[1],
                                                   c.translation[2]);
    t = CATransform3DRotate(t, c.rotation[0], 1, 0, 0);
    t = CATransform3DRotate(t, c.rotation[1], 0, 1, 0);
    t = CATransform3DRotate(t, c.rotation[2], 0, 0, 1);
    t = CATransform3DScale(t, c.scale[0], c.scale[1], c.scale[2]);
    transform_ = t;
    // Keeping the components as written preserves what the matrix cannot: a rotation of 7 radians
    // reads back as 7, not as about 0.717.
    components_ = c;
    return true;
}

// Key-value access.

CAValue CALayer::value(std::string_view key) const {
    if (key == "bounds") return bounds_;
    if (key == "position") return position_;
    if (key == "anchorPoint") return anchorPoint_;
    if (key == "zPosition") return zPosition_;
    if (key == "transform") return transform_;
    if (auto component = transformComponent(key)) return *component;
    if (key == "opacity") return opacity_;
    if (key == "hidden") return hidden_;
    if (key == "masksToBounds") return masksToBounds_;
    if (key == "geometryFlipped") return geometryFlipped_;
    if (key == "backgroundColor") return backgroundColor_;
    if (key == "contentsScale") return contentsScale_;
    if (key == "shadowOpacity") return shadowOpacity_;
    if (key == "shadowRadius") return shadowRadius_;
    if (key == "shadowColor") return shadowColor_;
    if (key == "shadowOffset") return shadowOffset_;
    if (key == "speed") return speed_;
    if (key == "timeOffset") return timeOffset_;
    if (key == "beginTime") return beginTime_;
    if (auto it = dynamicValues_.find(key); it != dynamicValues_.end()) return it->second;
    return {};
}

// A value of the wrong kind for a typed property is ignored.
void CALayer::setValue(CAValue value, std::string_view key) {
    const auto number = numberOf(value);
    if (key == "bounds") {
        if (auto* v = value.get<CGRect>()) setBounds(*v);
    } else if (key == "position") {
        if (auto* v = value.get<CGPoint>()) setPosition(*v);
    } else if (key == "anchorPoint") {
        if (auto* v = value.get<CGPoint>()) setAnchorPoint(*v);
    } else if (key == "zPosition") {
        if (number) setZPosition(*number);
    } else if (key == "transform") {
        if (auto* v = value.get<CATransform3D>()) setTransform(*v);
    } else if (transformComponent(key)) {
        // The action is looked up under the full component key, so transform.scale.x can have an
        // action apart from transform.
        changeValue(key, [&] { setTransformComponent(value, key); });
    } else if (key == "opacity") {
        if (number) setOpacity(static_cast<float>(*number));
    } else if (key == "hidden") {
        if (number) setHidden(truthOf(value));
    } else if (key == "masksToBounds") {
        if (number) setMasksToBounds(truthOf(value));
    } else if (key == "geometryFlipped") {
        if (number) setGeometryFlipped(truthOf(value));
    } else if (key == "backgroundColor") {
        setBackgroundColor(colorOf(value));
    } else if (key == "contentsScale") {
        if (number) setContentsScale(*number);
    } else if (key == "shadowOpacity") {
        if (number) setShadowOpacity(static_cast<float>(*number));
    } else if (key == "shadowRadius") {
        if (number) setShadowRadius(*number);
    } else if (key == "shadowColor") {
        setShadowColor(colorOf(value));
    } else if (key == "shadowOffset") {
        if (auto* v = value.get<CGSize>()) setShadowOffset(*v);
    } else if (key == "speed") {
        if (number) setSpeed(static_cast<float>(*number));
    } else if (key == "timeOffset") {
        if (number) setTimeOffset(*number);
    } else if (key == "beginTime") {
        if (number) setBeginTime(*number);
    } else {
        changeValue(key, [&] {
            // Nil removes the entry, so the key reads as nil again and no empty slot is kept.
            if (value.isNil()) {
                if (auto it = dynamicValues_.find(key); it != dynamicValues_.end()) {
                    dynamicValues_.erase(it);
                }
            } else {
                dynamicValues_.insert_or_assign(std::string(key), std::move(value));
            }
        });
        // A presentation copy receives animated values and is not marked for redraw here.
        if (!isPresentation_ && needsDisplay(key)) {
            setNeedsDisplay();
        }
    }
}

// Presentation.

std::shared_ptr<CALayer> CALayer::presentation() const {
    if (!rendered_) {
        return nullptr;
    }
    return presentation(CACurrentMediaTime());
}

std::shared_ptr<CALayer> CALayer::presentation(double mediaTime) const {
    if (isPresentation_) {
        return std::const_pointer_cast<CALayer>(shared_from_this());
    }
    auto copy = clonePresentation();
    copy->isPresentation_ = true;
    copy->rendered_ = true;
    const double time = localTimeFromMedia(mediaTime);
    // Order matters, because an additive animation or a nil end reads what earlier ones wrote:
    // from an opacity of 1, a first animation writing 0.5 and an additive one of 0.2 end at 0.7.
    for (const auto& entry : animations_) {
        entry.second->apply(time, *copy);
    }
    return copy;
}

// Time.

const CALayer* CALayer::timeParent() const noexcept {
    // The superlayer wins over the masked layer when both links exist; a root has neither and ends
    // the walk.
    if (auto parent = superlayer_.lock()) return parent.get();
    if (auto owner = maskedLayer_.lock()) return owner.get();
    return nullptr;
}

double CALayer::localTimeFromMedia(double mediaTime) const {
    // Time runs from the root down while the links lead up, hence the list walked in reverse. With
    // a parent of begin 10 and speed 2, and a child of begin 4, speed 1 and offset 1, media time
    // 15 becomes 10 in the parent and 7 in the child.
    std::vector<const CALayer*> chain;
    for (const CALayer* node = this; node; node = node->timeParent()) {
        chain.push_back(node);
    }
    double time = mediaTime;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const CALayer& layer = **it;
        time = layer.speed_ == 0 ? layer.timeOffset_
                                 : (time - layer.beginTime_) * layer.speed_ + layer.timeOffset_;
    }
    return time;
}

// A paused layer (speed 0) has no way back: its local times map to its begin time.
double CALayer::mediaTimeFromLocal(double localTime) const {
    double time = localTime;
    // Undoes localTimeFromMedia from this layer up: in the example there, 7 becomes 10 and then
    // 15. Speed 0 is tested first to avoid dividing by zero.
    for (const CALayer* node = this; node; node = node->timeParent()) {
        time = node->speed_ == 0 ? node->beginTime_
                                 : (time - node->timeOffset_) / node->speed_ + node->beginTime_;
    }
    return time;
}

double CALayer::convertTime(double time, const CALayer* from) const {
    const double media = from ? from->mediaTimeFromLocal(time) : time;
    return localTimeFromMedia(media);
}

double CALayer::convertTimeTo(double time, const CALayer* to) const {
    const double media = mediaTimeFromLocal(time);
    return to ? to->localTimeFromMedia(media) : media;
}

// Geometry conversion.

// Layer coordinates to the parent's: move the anchor to the origin, transform, then place the
// anchor at the position.
CATransform3D CALayer::toParent() const noexcept {
    // With bounds 100 by 50, anchor (0.5, 0.5) and position (200, 100), the corner (0, 0) moves to
    // (-50, -25) and ends at (150, 75) when the transform is the identity.
    const CGPoint anchor{bounds_.origin.x + anchorPoint_.x * bounds_.size.width,
                         bounds_.origin.y + anchorPoint_.y * bounds_.size.height};
    CATransform3D m = CATransform3DMakeTranslation(-anchor.x, -anchor.y, 0);
    m = CATransform3DConcat(m, transform_);
    return CATransform3DConcat(m, CATransform3DMakeTranslation(position_.x, position_.y, 0));
}

// A layer's coordinates are those its content and sublayers are drawn in: a flipped layer
// mirrors them within its bounds before it is placed in its superlayer.
CATransform3D CALayer::toRootSpace() const noexcept {
    CATransform3D m = CATransform3DIdentity;
    for (const CALayer* node = this; node; node = node->timeParent()) {
        if (node->geometryFlipped_) {
            const CGRect& b = node->bounds_;
            // Maps y to minY + maxY - y: in bounds from 0 to 50, 10 becomes 40. It is joined
            // before toParent because the mirror acts in the layer's own coordinates.
            m = CATransform3DConcat(m, CATransform3DScale(CATransform3DMakeTranslation(0, b.minY() + b.maxY(), 0), 1, -1, 1));
        }
        m = CATransform3DConcat(m, node->toParent());
    }
    return m;
}

CGPoint CALayer::convert(CGPoint point, const CALayer* to) const {
    // Goes up to root space and down again through the inverse of the target's matrix; a null
    // target leaves the point in root space.
    CATransform3D m = toRootSpace();
    if (to) m = CATransform3DConcat(m, CATransform3DInvert(to->toRootSpace()));
    return project(m, point);
}

CGPoint CALayer::convertFrom(CGPoint point, const CALayer* from) const {
    CATransform3D m = from ? from->toRootSpace() : CATransform3DIdentity;
    m = CATransform3DConcat(m, CATransform3DInvert(toRootSpace()));
    return project(m, point);
}

CGRect CALayer::convert(const CGRect& rect, const CALayer* to) const {
    CATransform3D m = toRootSpace();
    if (to) m = CATransform3DConcat(m, CATransform3DInvert(to->toRootSpace()));
    // The matrices are combined first and the box is taken once, since boxing at both steps could
    // enlarge a rotated rectangle further.
    return projectRect(m, rect);
}

CGRect CALayer::convertFrom(const CGRect& rect, const CALayer* from) const {
    CATransform3D m = from ? from->toRootSpace() : CATransform3DIdentity;
    m = CATransform3DConcat(m, CATransform3DInvert(toRootSpace()));
    return projectRect(m, rect);
}

} // namespace tavelo
