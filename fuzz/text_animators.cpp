// Reads arbitrary bytes as the text data ("t") of one text layer, builds the main-thread root of
// the documents that decode, and shows a few frames on a small screen. Nothing may crash, hang
// or read outside its data (text keyframes, animator transforms, colours, tracking, stroke
// widths and selected ranges come straight from the document).
#include "platform/quartzcore/CATransaction.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

namespace {

using namespace tavelo;

void displayAll(CALayer& layer) {
    layer.displayIfNeeded();
    if (layer.mask()) displayAll(*layer.mask());
    for (const auto& sublayer : layer.sublayers()) displayAll(*sublayer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":32,"h":32,"layers":[{"ind":1,"ty":5,)"
                             R"("nm":"Text","ip":0,"op":60,"st":0,"ks":{"p":{"k":[4,24,0]}},"t":)" +
                             std::string(reinterpret_cast<const char*>(data), size) + "}]}";
    std::shared_ptr<const TaveloAnimation> animation;
    try {
        animation = TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                          DecodingStrategy::dictionaryBased);
    } catch (const std::exception&) {
        return 0;
    }
    const auto root = std::make_shared<MainThreadAnimationLayer>(animation, nullptr, nullptr,
                                                                 std::make_shared<DefaultFontProvider>(), true,
                                                                 TaveloLogger::shared());
    root->setPosition(CGPoint{16, 16});
    const auto screen = Screen::make(CGSize{32, 32});
    for (const double frame : {0.0, 1.5, 30.0, -4.0, 1e6}) {
        CATransaction::begin();
        CATransaction::setDisableActions(true);
        root->setCurrentFrame(frame);
        CATransaction::commit();
        root->display();
        displayAll(*root);
        screen->render(*root, 0);
    }
    return 0;
}
