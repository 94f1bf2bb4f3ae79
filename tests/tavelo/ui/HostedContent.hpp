/*
 * Puts one view of settable size in a declarative host, so tests can read the answered size, the
 * constraint priorities and the number of times the content was made. A Hosted makes its content
 * first and then runs one update from its constructor; later calls to update send a new value
 * through the same host, and ask drives the layout that measures.
 */
#pragma once

#include "platform/declarative/HostingController.hpp"
#include "platform/uikit/UILabel.hpp"
#include "tavelo/ui/SwiftUIView.hpp"

#include <memory>
#include <vector>

namespace tavelo::test {

// Content whose intrinsic size a test sets.
class SizedContent : public UIView {
public:
    explicit SizedContent(CGSize size) : size_(size) {}
    CGSize intrinsicContentSize() const override { return size_; }
    // Only stores the size and notifies nothing; a container that has already measured needs
    // invalidateIntrinsicContentSize before it is asked again.
    void setSize(CGSize size) { size_ = size; }

private:
    CGSize size_;
};

using Container = SwiftUIMeasurementContainer<SizedContent>;
using Hosting = SwiftUIView<SizedContent, int>;

// One SwiftUIView in a host, with the content it made.
struct Hosted {
    HostingController host;
    std::shared_ptr<SizedContent> content;
    int makes = 0;

    Hosted(CGSize size, SwiftUIMeasurementContainerStrategy sizing, bool withLabel = false)
        : content(UIView::make<SizedContent>(size)) {
        // The label goes in before the first update, so the first measurement already finds it.
        if (withLabel) {
            auto label = UIView::make<UILabel>();
            label->setPreferredMaxLayoutWidth(120);
            content->addSubview(label);
        }
        update(sizing);
    }

    void update(SwiftUIMeasurementContainerStrategy sizing, std::vector<Hosting::Configuration> configurations = {},
                int storage = 0) {
        // The factory captures this, so a Hosted must stay at its address while the host can still
        // call it. It hands out the same content each time, and makes tells whether the host asked
        // more than once.
        host.update(Hosting(std::move(configurations), sizing, storage, [this] {
            ++makes;
            return content;
        }));
    }

    std::shared_ptr<Container> container() const {
        return std::dynamic_pointer_cast<Container>(host.hostedViews().at(0));
    }

    // Asks the host to lay out under the proposal; gives the size the root answered.
    CGSize ask(ProposedViewSize proposal) {
        host.setProposal(proposal);
        host.layout();
        return host.view()->bounds().size;
    }

    // Leading, top, trailing and bottom.
    std::vector<float> priorities() const {
        std::vector<float> values;
        for (NSLayoutAttribute attribute : {NSLayoutAttribute::leading, NSLayoutAttribute::top,
                                            NSLayoutAttribute::trailing, NSLayoutAttribute::bottom}) {
            values.push_back(container()->uiViewConstraints().at(attribute)->priority().rawValue);
        }
        return values;
    }
};

} // namespace tavelo::test
