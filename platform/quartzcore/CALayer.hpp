#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/quartzcore/CAAnimation.hpp"
#include "platform/quartzcore/CATransform3D.hpp"
#include "platform/quartzcore/CAValue.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

class CGContext;
class CGImage;

// Contents gravities, as image providers name them.
inline constexpr std::string_view kCAGravityResize = "resize";
inline constexpr std::string_view kCAGravityResizeAspect = "resizeAspect";
inline constexpr std::string_view kCAGravityResizeAspectFill = "resizeAspectFill";
inline constexpr std::string_view kCAGravityCenter = "center";
inline constexpr std::string_view kCAGravityTop = "top";
inline constexpr std::string_view kCAGravityBottom = "bottom";
inline constexpr std::string_view kCAGravityLeft = "left";
inline constexpr std::string_view kCAGravityRight = "right";
inline constexpr std::string_view kCAGravityTopLeft = "topLeft";
inline constexpr std::string_view kCAGravityTopRight = "topRight";
inline constexpr std::string_view kCAGravityBottomLeft = "bottomLeft";
inline constexpr std::string_view kCAGravityBottomRight = "bottomRight";

// A node of the layer tree: model values, sublayers, a mask and attached animations.
// Held through shared_ptr (make or std::make_shared); the superlayer is weak, sublayers and
// the mask are owned. Main thread only.
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    // Tag of the presentation-copy constructor, init(layer:).
    struct InitLayer {};

    // Attached animations per layer; adding more drops the oldest.
    static constexpr std::size_t kMaxAnimations = 4096;

    using Actions = std::map<std::string, std::shared_ptr<CAAnimation>, std::less<>>;

    static std::shared_ptr<CALayer> make();

    CALayer();
    // The presentation copy of `layer`: every model value, no tree and no animations.
    // Subclasses override it to copy their own state.
    CALayer(InitLayer, const CALayer& layer);
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;
    virtual ~CALayer() = default;

    // The per-class presentation copy: every subclass returns its own init(layer:).
    virtual std::shared_ptr<CALayer> clonePresentation() const;

    // Geometry.
    const CGRect& bounds() const noexcept { return bounds_; }
    void setBounds(const CGRect& bounds);
    CGPoint position() const noexcept { return position_; }
    void setPosition(CGPoint position);
    CGPoint anchorPoint() const noexcept { return anchorPoint_; }
    void setAnchorPoint(CGPoint anchorPoint);
    CGFloat zPosition() const noexcept { return zPosition_; }
    void setZPosition(CGFloat zPosition);
    const CATransform3D& transform() const noexcept { return transform_; }
    void setTransform(const CATransform3D& transform);
    // The box of the transformed bounds in the superlayer. Setting it sets the bounds size and
    // the position as for an identity transform.
    CGRect frame() const noexcept;
    void setFrame(const CGRect& frame);
    // A flipped geometry mirrors the layer's content, sublayers and mask within its bounds.
    bool isGeometryFlipped() const noexcept { return geometryFlipped_; }
    void setGeometryFlipped(bool flipped);

    // Appearance.
    float opacity() const noexcept { return opacity_; }
    void setOpacity(float opacity);
    bool isHidden() const noexcept { return hidden_; }
    void setHidden(bool hidden);
    bool masksToBounds() const noexcept { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    const CGColorRef& backgroundColor() const noexcept { return backgroundColor_; }
    void setBackgroundColor(CGColorRef color);
    const std::shared_ptr<const CGImage>& contents() const noexcept { return contents_; }
    void setContents(std::shared_ptr<const CGImage> contents);
    const std::string& contentsGravity() const noexcept { return contentsGravity_; }
    void setContentsGravity(std::string gravity);
    CGFloat contentsScale() const noexcept { return contentsScale_; }
    void setContentsScale(CGFloat scale);
    const std::optional<std::string>& compositingFilter() const noexcept { return compositingFilter_; }
    void setCompositingFilter(std::optional<std::string> filter);
    float shadowOpacity() const noexcept { return shadowOpacity_; }
    void setShadowOpacity(float opacity);
    CGFloat shadowRadius() const noexcept { return shadowRadius_; }
    void setShadowRadius(CGFloat radius);
    const CGColorRef& shadowColor() const noexcept { return shadowColor_; }
    void setShadowColor(CGColorRef color);
    CGSize shadowOffset() const noexcept { return shadowOffset_; }
    void setShadowOffset(CGSize offset);
    bool shouldRasterize() const noexcept { return shouldRasterize_; }
    void setShouldRasterize(bool rasterize);
    const std::string& name() const noexcept { return name_; }
    void setName(std::string name);

    // Timing of the layer's time space: local = (parent − beginTime) · speed + timeOffset.
    float speed() const noexcept { return speed_; }
    void setSpeed(float speed);
    double timeOffset() const noexcept { return timeOffset_; }
    void setTimeOffset(double offset);
    double beginTime() const noexcept { return beginTime_; }
    void setBeginTime(double time);

    // Tree.
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const noexcept { return sublayers_; }
    void setSublayers(std::vector<std::shared_ptr<CALayer>> sublayers);
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    // Adding a layer takes it from its old superlayer. Adding the layer itself or one of its
    // ancestors would make a cycle and is ignored.
    virtual void addSublayer(const std::shared_ptr<CALayer>& layer);
    virtual void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
    virtual void removeFromSuperlayer();
    const std::shared_ptr<CALayer>& mask() const noexcept { return mask_; }
    // The mask leaves any superlayer; its geometry and time are those of this layer.
    void setMask(std::shared_ptr<CALayer> mask);
    // The layer this one masks, if it is a mask.
    std::shared_ptr<CALayer> maskedLayer() const { return maskedLayer_.lock(); }

    // Layout.
    void setNeedsLayout();
    bool needsLayout() const noexcept { return needsLayout_; }
    // Runs layoutSublayers on this layer and every marked layer below it (masks too), top down.
    void layoutIfNeeded();
    virtual void layoutSublayers();

    // Display.
    void setNeedsDisplay();
    bool needsDisplay() const noexcept { return needsDisplay_; }
    void displayIfNeeded();
    // Makes the layer's content: by default a backing store painted by draw(in:).
    virtual void display();
    // Draws in bounds coordinates, into the backing store display() makes.
    virtual void draw(CGContext& context);
    // Whether the layer's content shows its bounds y down (minY on top): true below the screen
    // and under an even number of geometryFlipped layers, this one included. A layer that draws
    // y-up content (text) flips its context when it is true.
    virtual bool contentsAreFlipped() const;
    // Whether a change of `key` redraws the layer: setting it marks the layer, and while an
    // animation on it runs the layer is displayed every tick.
    virtual bool needsDisplay(std::string_view key) const;

    // Actions: what a change of a key runs outside a transaction that disables actions.
    const Actions& actions() const noexcept { return actions_; }
    void setActions(Actions actions);
    // The entry of `actions` (a null entry means none); none by default.
    virtual std::shared_ptr<CAAnimation> action(std::string_view key) const;

    // Animations.
    // Attaches a copy (a nil key never replaces). A top-level begin time of exactly 0 becomes
    // the layer's current time. A replaced animation is told it stopped unfinished.
    void add(const std::shared_ptr<CAAnimation>& animation, std::string key);
    std::shared_ptr<CAAnimation> animation(std::string_view key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(std::string_view key);
    void removeAllAnimations();

    // Key-value access by key path: layer properties, the transform sub-paths and any other
    // key, which is kept in the layer's dictionary of dynamic values.
    virtual CAValue value(std::string_view keyPath) const;
    virtual void setValue(CAValue value, std::string_view keyPath);

    // Presentation.
    // A copy at the current media time; null until the layer has been in a rendered tree.
    std::shared_ptr<CALayer> presentation() const;
    // The copy with every attached animation applied at a media time.
    std::shared_ptr<CALayer> presentation(double mediaTime) const;
    bool isPresentation() const noexcept { return isPresentation_; }
    // For a presentation copy, the layer it was made from.
    std::shared_ptr<CALayer> modelLayer() const { return model_.lock(); }

    // Time and geometry conversion. A null layer stands for media time, and for the space the
    // root layer is positioned in.
    double convertTime(double time, const CALayer* from) const;
    double convertTimeTo(double time, const CALayer* to) const;
    CGPoint convert(CGPoint point, const CALayer* to) const;
    CGPoint convertFrom(CGPoint point, const CALayer* from) const;
    CGRect convert(const CGRect& rect, const CALayer* to) const;
    CGRect convertFrom(const CGRect& rect, const CALayer* from) const;

protected:
    // Sets a model value: looks up the action first (unless this is a presentation copy or the
    // transaction disables actions), assigns, then runs the action.
    void changeValue(std::string_view key, const std::function<void()>& assign);

private:
    friend class CARenderServer;

    struct TransformComponents {
        CGFloat translation[3] = {0, 0, 0};
        CGFloat rotation[3] = {0, 0, 0};
        CGFloat scale[3] = {1, 1, 1};
    };

    const CALayer* timeParent() const noexcept;
    double localTimeFromMedia(double mediaTime) const;
    double mediaTimeFromLocal(double localTime) const;
    CATransform3D toParent() const noexcept;
    CATransform3D toRootSpace() const noexcept;
    bool isAncestorOrSelf(const CALayer* layer) const noexcept;
    const TransformComponents& transformComponents() const;
    std::optional<CAValue> transformComponent(std::string_view keyPath) const;
    bool setTransformComponent(const CAValue& value, std::string_view keyPath);
    void runAction(const std::shared_ptr<CAAnimation>& action, std::string_view key);
    void detachAnimation(const std::shared_ptr<CAAnimation>& animation, bool finished);
    static void postStop(const std::shared_ptr<CAAnimation>& animation, bool finished);

    CGRect bounds_;
    CGPoint position_;
    CGPoint anchorPoint_{0.5, 0.5};
    CGFloat zPosition_ = 0;
    CATransform3D transform_ = CATransform3DIdentity;
    mutable std::optional<TransformComponents> components_;
    bool geometryFlipped_ = false;
    float opacity_ = 1;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    CGColorRef backgroundColor_;
    std::shared_ptr<const CGImage> contents_;
    std::string contentsGravity_{kCAGravityResize};
    CGFloat contentsScale_ = 1;
    std::optional<std::string> compositingFilter_;
    float shadowOpacity_ = 0;
    CGFloat shadowRadius_ = 3;
    CGColorRef shadowColor_;
    CGSize shadowOffset_{0, -3};
    bool shouldRasterize_ = false;
    std::string name_;
    float speed_ = 1;
    double timeOffset_ = 0;
    double beginTime_ = 0;
    std::map<std::string, CAValue, std::less<>> dynamicValues_;

    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::weak_ptr<CALayer> superlayer_;
    std::shared_ptr<CALayer> mask_;
    std::weak_ptr<CALayer> maskedLayer_;
    Actions actions_;
    std::vector<std::pair<std::string, std::shared_ptr<CAAnimation>>> animations_;

    bool needsLayout_ = false;
    bool needsDisplay_ = false;
    bool rendered_ = false;
    // Counts changes of sublayers and masks anywhere, so that the render server sees when a
    // display changed the trees it is walking.
    static inline std::uint64_t treeChanges_ = 0;
    bool isPresentation_ = false;
    std::weak_ptr<CALayer> model_;
};

} // namespace tavelo
