/*
 * Finds the text values that animators can inherit by walking from one output back towards the
 * first animator, and frees long chains without deep recursion. Each getter hands `inherited` a
 * lambda that picks its field, and the `present` overloads let optionals and colour references be
 * tested alike.
 */
#include "tavelo/mainthread/TextOutputNode.hpp"

namespace tavelo {

namespace {

// The value an output set, or none.
template <typename T>
const T* present(const std::optional<T>& value) noexcept {
    return value ? &*value : nullptr;
}
// A null colour counts as unset, so an animator cannot use it to cancel a colour set earlier in
// the chain.
const CGColorRef* present(const CGColorRef& color) noexcept { return color ? &color : nullptr; }

// The first value set along the chain from `node` up, or `fallback`. A loop, since a chain may
// be long.
template <typename T, typename Field>
T inherited(const TextOutputNode* node, Field field, T fallback) {
    for (; node != nullptr; node = node->parentTextNode()) {
        // `present` returns the address of the field, so the lambdas must return references; a
        // copy would be gone before `*value` is read. If B sets no tracking and its parent A sets
        // 20, B reports 20.
        if (const T* value = present(field(*node))) return *value;
    }
    return fallback;
}

} // namespace

TextOutputNode::~TextOutputNode() {
    // Each step empties the parent's own link before that parent is freed, so its destructor finds
    // nothing to follow. The loop stops at the first output someone else still holds.
    std::shared_ptr<NodeOutput> parent = std::move(parent_);
    while (parent && parent.use_count() == 1) parent = std::move(static_cast<TextOutputNode&>(*parent).parent_);
}

CATransform3D TextOutputNode::xform() const {
    return inherited(this, [](const TextOutputNode& node) -> const auto& { return node.xform_; }, CATransform3DIdentity);
}

CGFloat TextOutputNode::opacity() const {
    return inherited(this, [](const TextOutputNode& node) -> const auto& { return node.opacity_; }, CGFloat(1));
}

CGColorRef TextOutputNode::strokeColor() const {
    return inherited(this, [](const TextOutputNode& node) -> const auto& { return node.strokeColor_; }, CGColorRef());
}

CGColorRef TextOutputNode::fillColor() const {
    return inherited(this, [](const TextOutputNode& node) -> const auto& { return node.fillColor_; }, CGColorRef());
}

CGFloat TextOutputNode::tracking() const {
    return inherited(this, [](const TextOutputNode& node) -> const auto& { return node.tracking_; }, CGFloat(0));
}

CGFloat TextOutputNode::strokeWidth() const {
    return inherited(this, [](const TextOutputNode& node) -> const auto& { return node.strokeWidth_; }, CGFloat(0));
}

} // namespace tavelo
