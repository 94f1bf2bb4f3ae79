/*
 * Ties an edge of a view to the same edge of its superview and keeps active constraints in the
 * first view's list. That list holds the constraint strongly while the constraint holds both views
 * weakly, so no ownership cycle forms. The batch calls go through setActive, which takes its error
 * text from description.
 */
#include "platform/uikit/NSLayoutConstraint.hpp"

#include "platform/uikit/UIView.hpp"

#include <algorithm>
#include <stdexcept>

namespace tavelo {

std::string_view name(NSLayoutAttribute attribute) noexcept {
    switch (attribute) {
    case NSLayoutAttribute::top: return "top";
    case NSLayoutAttribute::bottom: return "bottom";
    case NSLayoutAttribute::leading: return "leading";
    case NSLayoutAttribute::trailing: return "trailing";
    }
    // Reached only by a value cast from outside the enumerators.
    return "unknown";
}

NSLayoutConstraint::NSLayoutConstraint(const std::shared_ptr<UIView>& firstItem, Attribute firstAttribute,
                                       const std::shared_ptr<UIView>& secondItem, Attribute secondAttribute)
    : firstItem_(firstItem), firstAttribute_(firstAttribute), secondItem_(secondItem),
      secondAttribute_(secondAttribute) {}

void NSLayoutConstraint::setActive(bool active) {
    // Without this, a second activation would push a duplicate entry.
    if (active == active_) {
        return;
    }
    const auto first = firstItem();
    if (!active) {
        // Cleared before the erase, which may drop the last reference to this object. When the
        // first view is gone, its list is gone with it.
        active_ = false;
        if (first) std::erase(first->constraints_, shared_from_this());
        return;
    }
    const auto second = secondItem();
    // An expired view fails here as well. The throw comes before any change, so the constraint
    // stays inactive.
    if (!first || !second || first->superview() != second || firstAttribute_ != secondAttribute_) {
        throw std::invalid_argument("NSLayoutConstraint: cannot activate " + description() +
                                    ": only an edge of a view tied to the same edge of its superview lays out");
    }
    active_ = true;
    first->constraints_.push_back(shared_from_this());
}

void NSLayoutConstraint::activate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    // Not atomic: a throw leaves the earlier constraints active and the later ones untouched.
    for (const auto& constraint : constraints) {
        constraint->setActive(true);
    }
}

void NSLayoutConstraint::deactivate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        constraint->setActive(false);
    }
}

std::string NSLayoutConstraint::description() const {
    const auto item = [](const std::shared_ptr<UIView>& view) {
        return view ? std::string("view") : std::string("(no view)");
    };
    const auto first = firstItem();
    const auto second = secondItem();
    // Both null checks matter: a first view without a superview would otherwise match an expired
    // second item.
    const bool toSuperview = first && second && first->superview() == second;
    return item(first) + "." + std::string(name(firstAttribute_)) + " == " +
           (toSuperview ? std::string("superview") : item(second)) + "." + std::string(name(secondAttribute_));
}

} // namespace tavelo
