#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

class AnyNodeProperty;

// A node's animatable properties under their keypath names, in the order they were added, so
// that keypath listings and provider lookups come out the same on every run. A node has a
// handful of properties: lookups search the list.
class KeypathProperties {
public:
    using value_type = std::pair<std::string, std::shared_ptr<AnyNodeProperty>>;
    using const_iterator = std::vector<value_type>::const_iterator;

    KeypathProperties() = default;
    KeypathProperties(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries) emplace(entry.first, entry.second);
    }

    // Adds the property under `name` unless the name is taken; whether it was added.
    bool emplace(std::string name, std::shared_ptr<AnyNodeProperty> property) {
        if (find(name) != end()) return false;
        entries_.emplace_back(std::move(name), std::move(property));
        return true;
    }

    const_iterator find(std::string_view name) const noexcept {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == name) return it;
        }
        return entries_.end();
    }

    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }

private:
    std::vector<value_type> entries_;
};

} // namespace tavelo
