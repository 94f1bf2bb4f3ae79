#pragma once

#include "platform/coregraphics/CGImage.hpp"
#include "platform/declarative/HostingController.hpp"
#include "support/TemporaryDirectory.hpp"
#include "support/ZipWriter.hpp"
#include "support/Fixtures.hpp"
#include "support/RunMainQueue.hpp"
#include "tavelo/ui/TaveloView.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <typeinfo>
#include <vector>

namespace tavelo::test {

using TaveloContainer = SwiftUIMeasurementContainer<TaveloAnimationView>;

// A document of the given width, 10 high, with one solid so that the engines build a tree.
inline std::shared_ptr<const TaveloAnimation> animationOfWidth(int width) {
    return decodeDocument(R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":)" + std::to_string(width) +
                          R"(,"h":10,"layers":[{"ind":1,"ty":1,"nm":"Solid","sc":"#00ff00","sw":10,"sh":10,)"
                          R"("ip":0,"op":60,"st":0,"ks":{}}]})");
}

// A 2 by 2 white PNG.
inline std::string pngBytes() {
    const CGImageRef image = CGImage::make(2, 2, 8, std::vector<std::uint8_t>(16, 255));
    const std::vector<std::uint8_t> png = image->pngData();
    return std::string(png.begin(), png.end());
}

// Packages unpack into the temporary directory under their name: each test gets a directory of its
// own, so that tests running side by side never share those paths.
class PackageDirectory {
public:
    PackageDirectory() : directory_("tavelo-declarative") {
        if (const char* saved = std::getenv("TMPDIR")) saved_ = saved;
        ::setenv("TMPDIR", directory_.path().c_str(), 1);
    }
    ~PackageDirectory() {
        if (saved_) ::setenv("TMPDIR", saved_->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

    // A package "<name>.tavelo" of one animation of the given width, looping back and forth at
    // speed 2, with one image; or a package without animations.
    DotTaveloFileRef package(const std::string& name, int width = 40) const {
        return DotTaveloFile::make(
            makeZip({{"manifest.json", R"({"animations":[{"id":"first","mode":"bounce","speed":2}]})"},
                     {"animations/first.json", R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":)" + std::to_string(width) +
                                                   R"(,"h":10,"layers":[]})"},
                     {"images/img_0.png", pngBytes()}}),
            name + ".tavelo");
    }
    DotTaveloFileRef emptyPackage() const {
        return DotTaveloFile::make(makeZip({{"manifest.json", R"({"animations":[]})"}}), "empty.tavelo");
    }

private:
    testing::TemporaryDirectory directory_;
    std::optional<std::string> saved_;
};

// A placeholder the records can name.
struct Spinner : View<Spinner> {
    EmptyView body() const { return {}; }
};

// A loader whose every call the test fulfils by hand; each call records whether its stop was
// requested. Results still open when it goes are broken, so no waiter stays behind.
template <class T>
struct ManualLoads {
    struct Call {
        std::promise<T> promise;
        std::stop_token stop;
    };
    std::vector<std::shared_ptr<Call>> calls;

    std::function<std::future<T>(std::stop_token)> loader() {
        return [this](std::stop_token stop) {
            auto call = std::make_shared<Call>();
            call->stop = std::move(stop);
            calls.push_back(call);
            return call->promise.get_future();
        };
    }
    void fulfil(std::size_t index, T value) { calls.at(index)->promise.set_value(std::move(value)); }
    void fail(std::size_t index, std::exception_ptr error) { calls.at(index)->promise.set_exception(error); }
    bool stopSeen(std::size_t index) const { return calls.at(index)->stop.stop_requested(); }
};

// Lets the ready loads continue on the main queue, then evaluates what their results changed.
inline void settle(HostingController& host) {
    EXPECT_TRUE(testing::runMainQueueUntil([] { return TaskWaiters::shared().waiting() == 0; }));
    DispatchQueue::main().drain();
    host.update();
}

inline std::shared_ptr<TaveloContainer> containerOf(const HostingController& host) {
    return std::dynamic_pointer_cast<TaveloContainer>(host.hostedViews().at(0));
}

inline std::shared_ptr<TaveloAnimationView> hostedView(const HostingController& host) {
    return containerOf(host)->content();
}

// The opacity of the first node of type V; none when the tree has no such node.
template <class V>
std::optional<double> opacityOf(const HostingController& host) {
    for (const HostingController::Record& record : host.records()) {
        if (record.type == typeid(V)) return record.opacity;
    }
    return std::nullopt;
}

} // namespace tavelo::test
