#pragma once

#include <compare>
#include <memory>
#include <string>
#include <vector>

namespace tavelo {

class UIView;

// How strongly a constraint or a size preference holds.
struct UILayoutPriority {
    float rawValue = 1000;

    static const UILayoutPriority required;
    static const UILayoutPriority defaultHigh;
    static const UILayoutPriority defaultLow;
    static const UILayoutPriority fittingSizeLevel;

    friend auto operator<=>(UILayoutPriority, UILayoutPriority) = default;
};

inline constexpr UILayoutPriority UILayoutPriority::required{1000};
inline constexpr UILayoutPriority UILayoutPriority::defaultHigh{750};
inline constexpr UILayoutPriority UILayoutPriority::defaultLow{250};
inline constexpr UILayoutPriority UILayoutPriority::fittingSizeLevel{50};

enum class UILayoutConstraintAxis { horizontal = 0, vertical = 1 };

// The edges a constraint can tie, with the platform's raw values.
enum class NSLayoutAttribute { top = 3, bottom = 4, leading = 5, trailing = 6 };

std::string_view name(NSLayoutAttribute attribute) noexcept;

// Stand-in for Auto Layout as the library uses it: an edge of a view made equal to an edge of
// another, with a constant of 0. Rules:
// - The one shape that lays out is an edge of a view tied to the same edge of its superview.
//   Activating any other shape throws std::invalid_argument naming the constraint, so nothing is
//   laid out wrongly in silence.
// - In the superview's layout pass, a subview that does not translate its autoresizing mask and
//   is pinned by active constraints on all four edges takes the superview's bounds, whatever the
//   priorities; with fewer pins it keeps its frame. Pins to a former superview lay out nothing.
// - Constraints are held by shared_ptr (anchors make them so); an active one is also held by its
//   first view. A constraint holds its views weakly.
class NSLayoutConstraint : public std::enable_shared_from_this<NSLayoutConstraint> {
public:
    using Attribute = NSLayoutAttribute;

    NSLayoutConstraint(const std::shared_ptr<UIView>& firstItem, Attribute firstAttribute,
                       const std::shared_ptr<UIView>& secondItem, Attribute secondAttribute);

    std::shared_ptr<UIView> firstItem() const { return firstItem_.lock(); }
    Attribute firstAttribute() const noexcept { return firstAttribute_; }
    std::shared_ptr<UIView> secondItem() const { return secondItem_.lock(); }
    Attribute secondAttribute() const noexcept { return secondAttribute_; }
    double constant() const noexcept { return 0; }

    UILayoutPriority priority() const noexcept { return priority_; }
    void setPriority(UILayoutPriority priority) noexcept { priority_ = priority; }

    bool isActive() const noexcept { return active_; }
    // Throws std::invalid_argument when activating a shape the stand-in does not lay out.
    void setActive(bool active);

    static void activate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    // "view.leading == superview.leading", for messages.
    std::string description() const;

private:
    std::weak_ptr<UIView> firstItem_;
    Attribute firstAttribute_;
    std::weak_ptr<UIView> secondItem_;
    Attribute secondAttribute_;
    UILayoutPriority priority_ = UILayoutPriority::required;
    bool active_ = false;
};

using NSLayoutConstraintRef = std::shared_ptr<NSLayoutConstraint>;

// An edge of a view, typed by axis so that only edges of one axis can be tied.
template <UILayoutConstraintAxis Axis>
class NSLayoutAnchor {
public:
    NSLayoutAnchor(std::weak_ptr<UIView> view, NSLayoutAttribute attribute)
        : view_(std::move(view)), attribute_(attribute) {}

    // A new, inactive constraint making this edge equal to `equalTo`.
    NSLayoutConstraintRef constraint(const NSLayoutAnchor& equalTo) const {
        return std::make_shared<NSLayoutConstraint>(view_.lock(), attribute_, equalTo.view_.lock(), equalTo.attribute_);
    }

private:
    std::weak_ptr<UIView> view_;
    NSLayoutAttribute attribute_;
};

using NSLayoutXAxisAnchor = NSLayoutAnchor<UILayoutConstraintAxis::horizontal>;
using NSLayoutYAxisAnchor = NSLayoutAnchor<UILayoutConstraintAxis::vertical>;

} // namespace tavelo
