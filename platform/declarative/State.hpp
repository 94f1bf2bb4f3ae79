#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace tavelo {

class HostingController;

// A value the host keeps for the identity of the view that declares it. A view lists its states
// in dynamicProperties() (a std::tie of them); before the host asks the view for its body, it
// binds each state to the storage of the view's identity, made from the state's initial value the
// first time. Copies of a bound state (in closures the body makes) share that storage. A write
// asks the host to evaluate the tree again at its next pass. Main thread only.
template <class T>
class State {
public:
    explicit State(T initialValue = T()) : box_(std::make_shared<Box>(std::move(initialValue))) {}

    const T& get() const noexcept { return box_->value; }
    void set(T value) const {
        box_->value = std::move(value);
        if (auto dirty = box_->dirty.lock()) *dirty = true;
    }
    // A binding that reads and writes this state's storage.
    auto binding() const;

private:
    friend class HostingController;
    struct Box {
        explicit Box(T initial) : value(std::move(initial)) {}
        T value;
        std::weak_ptr<bool> dirty;
    };

    std::shared_ptr<Box> box_;
};

// Read and write access to a value someone else keeps.
template <class T>
class Binding {
public:
    Binding(std::function<T()> get, std::function<void(T)> set) : get_(std::move(get)), set_(std::move(set)) {}

    T get() const { return get_(); }
    void set(T value) const { set_(std::move(value)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

template <class T>
auto State<T>::binding() const {
    return Binding<T>([box = box_] { return box->value; }, [state = *this](T value) { state.set(std::move(value)); });
}

} // namespace tavelo
