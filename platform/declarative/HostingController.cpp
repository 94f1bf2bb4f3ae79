/*
 * Keeps a tree of nodes in step with a declarative root view and sizes and places the views those
 * nodes host. Evaluation reuses nodes through child and drops the ones it did not reach through
 * sweeping. Work is driven by a shared dirty flag: appear, tick and layout all call update first,
 * so they act on a current tree. Actions collect in pending_ and run once the tree has been
 * brought up to date.
 */
#include "platform/declarative/HostingController.hpp"

#include <algorithm>
#include <string>

namespace tavelo {

HostingController::HostingController(ProposedViewSize proposal)
    : proposal_(proposal), view_(UIView::make()),
      rootNode_(std::make_unique<ViewNode>(0, typeid(AnyView))) {}

// hostedViews hands out shared views that can outlive the controller, so they are taken out of
// their superviews here.
HostingController::~HostingController() { release(*rootNode_); }

ViewNode& HostingController::child(ViewNode& parent, std::size_t position, std::type_index type,
                                   ViewEnvironment environment) {
    // A node is identified by position and type together. If position 0 changes from one type to
    // another, a fresh node is made and the old one, left unvisited, goes in the sweep.
    auto found = std::find_if(parent.children.begin(), parent.children.end(),
                              [&](const auto& node) { return node->position == position && node->type == type; });
    if (found == parent.children.end()) {
        parent.children.push_back(std::make_unique<ViewNode>(position, type));
        found = parent.children.end() - 1;
    }
    ViewNode& node = **found;
    node.visited = true;
    node.environment = environment;
    return node;
}

// Flags are cleared before evaluation, child() sets them again, and whatever remains unset is
// released. Survivors keep their relative order, since sizeOf and place tell children apart by
// index.
void HostingController::sweeping(ViewNode& node, const std::function<void()>& evaluateChildren) {
    for (const auto& child : node.children) {
        child->visited = false;
    }
    evaluateChildren();
    auto& children = node.children;
    const auto gone = std::stable_partition(children.begin(), children.end(), [](const auto& c) { return c->visited; });
    for (auto it = gone; it != children.end(); ++it) {
        release(**it);
    }
    children.erase(gone, children.end());
}

// Works through the whole subtree. Destroying the nodes alone would leave their views in the
// hierarchy, because the superview holds them as well.
void HostingController::release(ViewNode& node) {
    for (const auto& child : node.children) {
        release(*child);
    }
    if (node.view) {
        node.view->removeFromSuperview();
    }
}

// The flag is cleared before evaluating, so anything that sets it during evaluation or in an
// action is picked up by the next update instead of being lost.
void HostingController::evaluateRoot() {
    *dirty_ = false;
    if (root_) {
        evaluate(*root_, *rootNode_);
    }
    runPendingActions();
}

void HostingController::runPendingActions() {
    // Actions may start more passes' worth of work; those wait for the next pass.
    const auto actions = std::exchange(pending_, {});
    // The loop walks a list of its own, so an action that queues another does not disturb it.
    for (const auto& action : actions) {
        action();
    }
}

void HostingController::update() {
    if (*dirty_) evaluateRoot();
}

void HostingController::appear() {
    visible_ = true;
    // Brings the tree up to date before the walk, so that actions are gathered from the current
    // nodes.
    update();
    collectAppearActions(*rootNode_);
    runPendingActions();
}

void HostingController::collectAppearActions(const ViewNode& node) {
    // A parent's action is queued before those of its children.
    if (node.appearAction) pending_.push_back(node.appearAction);
    for (const auto& child : node.children) {
        collectAppearActions(*child);
    }
}

// Ticks.

void HostingController::collectTimelines(ViewNode& node, double now, std::vector<ViewNode*>& timelines) {
    if (node.schedule && !node.schedule->paused) {
        const auto interval = node.schedule->minimumInterval;
        // Due on the first tick, on every tick without an interval, or once the interval has
        // passed: with 0.5 and a last update at 10.0, a tick at 10.25 is too early and 10.5 is
        // due. When it is not due, or is paused, the search goes on below, where another timeline
        // may be.
        if (!node.lastTimelineUpdate || !interval || now - *node.lastTimelineUpdate >= *interval) {
            // Its content holds any timeline below it: updating it updates those too.
            timelines.push_back(&node);
            return;
        }
    }
    for (const auto& child : node.children) {
        collectTimelines(*child, now, timelines);
    }
}

void HostingController::tick(double now) {
    now_ = now;
    update();
    // The collected pointers stay valid during the updates: no collected node lies below another,
    // and a sweep erases only nodes below its own.
    std::vector<ViewNode*> timelines;
    collectTimelines(*rootNode_, now, timelines);
    for (ViewNode* timeline : timelines) {
        // Counts from the actual tick, so a late one shifts the rest: with an interval of 0.5, an
        // update at 10.7 makes the next due at 11.2.
        timeline->lastTimelineUpdate = now;
        sweeping(*timeline, [&] { timeline->updateTimeline(*this, *timeline, now); });
    }
    runPendingActions();
}

// Layout.

CGSize HostingController::sizeOf(ViewNode& node, ProposedViewSize proposal) {
    if (node.view) {
        // Noted before asking for the size, so an invalidation raised while answering still shows
        // up in invalidatedSinceAsked.
        node.askedInvalidations = node.view->intrinsicContentSizeInvalidations();
        if (node.sizeThatFits) {
            if (const std::optional<CGSize> answer = node.sizeThatFits(proposal)) return *answer;
        }
        // Without an answer the view takes what it is offered, and a dimension left open counts as
        // 0.
        return CGSize(proposal.width.value_or(0), proposal.height.value_or(0));
    }
    if (node.children.empty()) {
        return CGSize();
    }
    // An overlay takes the size of the view under it, its first child.
    return sizeOf(*node.children.front(), proposal);
}

void HostingController::place(ViewNode& node, ProposedViewSize proposal, CGPoint origin) {
    if (node.view) {
        node.view->setFrame(CGRect(origin, sizeOf(node, proposal)));
        return;
    }
    // An overlay that does not have both children is placed by the plain loop below.
    if (node.isOverlay && node.children.size() == 2) {
        ViewNode& under = *node.children[0];
        ViewNode& over = *node.children[1];
        const CGSize size = sizeOf(under, proposal);
        place(under, proposal, origin);
        // The upper view is offered the lower one's actual size and then centred on it. Over a 100
        // by 40 view at (10, 10), a 20 by 20 one lands at (50, 20); a larger one sticks out
        // equally on both sides.
        const ProposedViewSize overProposal{size.width, size.height};
        const CGSize overSize = sizeOf(over, overProposal);
        place(over, overProposal,
              CGPoint{origin.x + (size.width - overSize.width) / 2, origin.y + (size.height - overSize.height) / 2});
        return;
    }
    for (const auto& child : node.children) {
        place(*child, proposal, origin);
    }
}

// Compares with the count that sizeOf last stored, for the node and everything below it.
bool HostingController::invalidatedSinceAsked(const ViewNode& node) const {
    if (node.view && node.view->intrinsicContentSizeInvalidations() != node.askedInvalidations) {
        return true;
    }
    return std::any_of(node.children.begin(), node.children.end(),
                       [&](const auto& child) { return invalidatedSinceAsked(*child); });
}

void HostingController::layout() {
    update();
    // Laying out a view can invalidate a size already used, so sizing and placing repeat until a
    // pass leaves the counts unchanged. The limit turns views that keep invalidating each other
    // into an exception rather than an endless loop.
    for (std::size_t pass = 0; pass < kMaxLayoutPasses; ++pass) {
        view_->setFrame(CGRect(CGPoint(), sizeOf(*rootNode_, proposal_)));
        place(*rootNode_, proposal_, CGPoint());
        view_->layoutIfNeeded();
        if (!invalidatedSinceAsked(*rootNode_)) return;
    }
    throw std::runtime_error("HostingController: the layout did not settle in " + std::to_string(kMaxLayoutPasses) +
                             " passes");
}

// Records.

std::vector<std::shared_ptr<UIView>> HostingController::hostedViews() const { return view_->subviews(); }

std::vector<HostingController::Record> HostingController::records() const {
    std::vector<Record> records;
    appendRecords(*rootNode_, records);
    return records;
}

// Lists the tree depth first, each parent ahead of its children, starting with the root node
// itself.
void HostingController::appendRecords(const ViewNode& node, std::vector<Record>& records) const {
    records.push_back(Record{node.type, node.environment.opacity, node.environment.inOverlay});
    for (const auto& child : node.children) {
        appendRecords(*child, records);
    }
}

} // namespace tavelo
