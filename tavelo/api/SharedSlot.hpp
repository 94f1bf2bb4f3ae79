#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace tavelo {

// A process-wide shared value that any thread may read and replace: a read takes a reference
// under the lock, a replacement releases the old value after it.
template <class T>
class SharedSlot {
public:
    explicit SharedSlot(std::shared_ptr<T> value) : _value(std::move(value)) {}

    std::shared_ptr<T> load() const {
        std::lock_guard guard(_lock);
        return _value;
    }

    void store(std::shared_ptr<T> value) {
        {
            std::lock_guard guard(_lock);
            std::swap(_value, value);
        }
    }

private:
    mutable std::mutex _lock;
    std::shared_ptr<T> _value;
};

} // namespace tavelo
