#pragma once

#include "PlaybackTestSupport.hpp"
#include "tavelo/playback/TaveloAnimationView.hpp"

#include <memory>
#include <string_view>

namespace tavelo::test {

// A 100 by 100 animation: one solid, "Solid", filling it, from frame 0 to 60 at 30 frames a second.
inline constexpr std::string_view kHundredSquare = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":100,"h":100,
  "layers":[{"ind":1,"ty":1,"nm":"Solid","sc":"#00ff00","sw":100,"sh":100,"ip":0,"op":60,"st":0,"ks":{}}]})";

// A subclass whose own set-up must run whichever factory makes it.
class SetUpView : public TaveloAnimationView {
public:
    using TaveloAnimationView::TaveloAnimationView;

    void commonInit() override {
        TaveloAnimationView::commonInit();
        ++setUps;
    }

    int setUps = 0;
};

// A view of `document` on the engine, telling `log`.
inline std::shared_ptr<TaveloAnimationView> makeView(std::string_view document, Engine engine, LayerLog& log) {
    return TaveloAnimationView::make(decodeDocument(document), Player::fixtureImages(),
                                     std::make_shared<DefaultTextProvider>(), std::make_shared<DefaultFontProvider>(),
                                     configurationFor(optionOf(engine)), log.logger());
}

// The root the view's layer holds.
inline std::shared_ptr<CALayer> rootOf(const TaveloAnimationView& view) {
    return view.taveloAnimationLayer()->animationLayer();
}

// Runs the view's layout pass now.
inline void layOut(TaveloAnimationView& view) {
    view.setNeedsLayout();
    view.layoutIfNeeded();
}

} // namespace tavelo::test
