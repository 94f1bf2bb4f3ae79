/*
 * Turns lists of shape items in JSON into rendered layers whose properties and pixels tests can
 * check. The string helpers write single items and join them, and RenderedShape parses the list,
 * builds the node tree, puts its render layers in one container and shows frame 0. Later frames go
 * through show, which refreshes the nodes before the container, and image displays the layers
 * before it takes a picture. Colours are then read from the picture and compared with a small
 * tolerance.
 */
#pragma once

#include "NodeTestSupport.hpp"

#include "platform/quartzcore/CATransaction.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/mainthread/NodeTree.hpp"
#include "tavelo/mainthread/ShapeContainerLayer.hpp"
#include "tavelo/model/Group.hpp"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <string_view>

namespace tavelo::testing {

// The items of a group written in single-quoted JSON: "[{...}, {...}]".
inline ShapeItemList items(std::string_view list) {
    // The array is wrapped in a group because the group's parser is what turns it into model
    // items. They are returned by value, so they outlast the temporary group.
    std::ostringstream json;
    json << "{'ty': 'gr', 'nm': 'Items', 'it': " << list << "}";
    return item<Group>(json.str())->items;
}

// A shape layer's render side: the tree of the items under one container, refreshed at a frame.
struct RenderedShape {
    explicit RenderedShape(std::string_view list, CGSize size = {40, 40}) : tree(makeNodeTree(items(list))) {
        container->setBounds({0, 0, size.width, size.height});
        // With the default anchor of (0.5, 0.5) a 40 by 40 container would reach from -20 to 20;
        // anchored at (0, 0), its corner lies on the screen's origin and item coordinates match
        // pixels.
        container->setAnchorPoint({0, 0});
        // The layers have to be in the container before the first show, which updates them through
        // it.
        for (const auto& layer : tree.renderContainers) container->addRenderLayer(layer);
        show(0, true);
    }

    // The nodes go first: the container can apply only what they have already put into the
    // renderers. A tree without a root node skips that step.
    void show(CGFloat frame, bool forced = false) {
        if (tree.rootNode) tree.rootNode->refreshTree(frame, forced);
        container->updateRenderTree(frame);
    }

    // The pixels of the container, after every layer that asked for it has drawn itself.
    CGImageRef image() {
        // Layers that draw themselves have no contents until displayed, so this must come before
        // the screen renders them.
        displayAll(*container);
        auto screen = Screen::make(container->bounds().size);
        screen->render(*container, 0);
        return screen->image();
    }

    static void displayAll(CALayer& layer) {
        layer.displayIfNeeded();
        // A mask is not among the sublayers, so it needs its own visit.
        if (layer.mask()) displayAll(*layer.mask());
        for (const auto& sublayer : layer.sublayers()) displayAll(*sublayer);
    }

    NodeTree tree;
    std::shared_ptr<ShapeContainerLayer> container = std::make_shared<ShapeContainerLayer>();
};

using RGBA = std::array<int, 4>;

// Channels come back as red, green, blue and alpha, with the colour already multiplied by alpha.
inline RGBA at(const CGImageRef& image, std::size_t x, std::size_t y) {
    const auto p = image->pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Each channel may differ by up to the tolerance, so 125 passes for 128 and 124 does not. The
// first channel out of range ends the loop, but the message shows all four.
inline ::testing::AssertionResult near(const RGBA& actual, const RGBA& expected, int tolerance = 3) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3] << ") is not ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// A rectangle item centred on (cx, cy).
inline std::string rect(double cx, double cy, double w, double h) {
    std::ostringstream json;
    json << "{'ty': 'rc', 'nm': 'Rect', 'p': {'k': [" << cx << ", " << cy << "]}, 's': {'k': [" << w << ", " << h
         << "]}, 'r': {'k': 0}}";
    return json.str();
}

// The colour is a bare list of numbers from 0 to 1, without brackets, while the opacity is a
// percentage. The name is not escaped, so a quote in it would break the JSON.
inline std::string fill(std::string_view name, std::string_view rgba, double opacity = 100) {
    std::ostringstream json;
    json << "{'ty': 'fl', 'nm': '" << name << "', 'c': {'k': [" << rgba << "]}, 'o': {'k': " << opacity << "}, 'r': 1}";
    return json.str();
}

// A gradient stroke red to blue along x from 0 to 40, with optional dash elements.
inline std::string gradientStroke(double width, std::string_view dashes = "", double opacity = 100) {
    std::ostringstream json;
    // The eight gradient numbers are two stops of position, red, green and blue: 0 with (1, 0, 0)
    // and 1 with (0, 0, 1).
    json << "{'ty': 'gs', 'nm': 'Gradient', 'o': {'k': " << opacity << "}, 'w': {'k': " << width
         << "}, 's': {'k': [0, 0]}, 'e': {'k': [40, 0]}, 't': 1, 'g': {'p': 2, 'k': {'k': [0, 1, 0, 0, 1, 0, 0, 1]}}, "
            "'lc': 1, 'lj': 1, 'ml': 4";
    if (!dashes.empty()) json << ", 'd': " << dashes;
    json << "}";
    return json.str();
}

// Joins items into a list.
template <typename... Items>
std::string list(const Items&... entries) {
    std::ostringstream json;
    json << "[";
    // Empty for the first entry and a comma afterwards, so two entries give "[a, b]" and none
    // gives "[]".
    const char* separator = "";
    ((json << separator << entries, separator = ", "), ...);
    json << "]";
    return json.str();
}

} // namespace tavelo::testing
