#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "platform/quartzcore/CATransform3D.hpp"
#include "tavelo/mainthread/NodeOutput.hpp"

#include <memory>
#include <optional>

namespace tavelo {

// What a text animator hands the text layer. Each value it does not set itself comes from the
// output of the animator before it, and finally from a neutral default; the range values are
// its own only. It has no path and counts as changed at every frame.
class TextOutputNode final : public NodeOutput {
public:
    explicit TextOutputNode(std::shared_ptr<TextOutputNode> parent) : parent_(std::move(parent)) {}
    // A long chain of parents that only this output holds is freed in a loop, not by nested
    // destructors.
    ~TextOutputNode() override;
    TextOutputNode(const TextOutputNode&) = delete;
    TextOutputNode& operator=(const TextOutputNode&) = delete;

    const std::shared_ptr<NodeOutput>& parent() const noexcept override { return parent_; }
    // The previous animator's output, or none.
    const TextOutputNode* parentTextNode() const noexcept { return static_cast<const TextOutputNode*>(parent_.get()); }
    CGPathRef outputPath() const override { return nullptr; }
    bool isEnabled() const noexcept override { return isEnabled_; }
    void setIsEnabled(bool enabled) override { isEnabled_ = enabled; }
    bool outputChanged(CGFloat) override { return true; }

    // The identity without any.
    CATransform3D xform() const;
    // 1 without any.
    CGFloat opacity() const;
    // None without any.
    CGColorRef strokeColor() const;
    CGColorRef fillColor() const;
    // 0 without any.
    CGFloat tracking() const;
    CGFloat strokeWidth() const;
    const std::optional<CGFloat>& start() const noexcept { return start_; }
    const std::optional<CGFloat>& end() const noexcept { return end_; }
    const std::optional<CGFloat>& selectedRangeOpacity() const noexcept { return selectedRangeOpacity_; }

    void setXform(std::optional<CATransform3D> xform) { xform_ = xform; }
    void setOpacity(std::optional<CGFloat> opacity) { opacity_ = opacity; }
    void setStrokeColor(CGColorRef color) { strokeColor_ = std::move(color); }
    void setFillColor(CGColorRef color) { fillColor_ = std::move(color); }
    void setTracking(std::optional<CGFloat> tracking) { tracking_ = tracking; }
    void setStrokeWidth(std::optional<CGFloat> width) { strokeWidth_ = width; }
    void setStart(std::optional<CGFloat> start) { start_ = start; }
    void setEnd(std::optional<CGFloat> end) { end_ = end; }
    void setSelectedRangeOpacity(std::optional<CGFloat> opacity) { selectedRangeOpacity_ = opacity; }

private:
    // Only text outputs are ever parents of a text output.
    std::shared_ptr<NodeOutput> parent_;
    bool isEnabled_ = true;
    std::optional<CATransform3D> xform_;
    std::optional<CGFloat> opacity_;
    CGColorRef strokeColor_;
    CGColorRef fillColor_;
    std::optional<CGFloat> tracking_;
    std::optional<CGFloat> strokeWidth_;
    std::optional<CGFloat> start_;
    std::optional<CGFloat> end_;
    std::optional<CGFloat> selectedRangeOpacity_;
};

} // namespace tavelo
