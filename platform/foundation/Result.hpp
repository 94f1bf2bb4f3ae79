#pragma once

#include <exception>
#include <utility>
#include <variant>

namespace tavelo {

// A success value or the error that stopped an operation, as callbacks receive them.
template <class T, class E = std::exception_ptr>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const noexcept { return storage_.index() == 0; }
    // Only for a success.
    const T& value() const { return std::get<0>(storage_); }
    // Only for a failure.
    const E& error() const { return std::get<1>(storage_); }

    // The value, or the error thrown.
    const T& get() const
        requires std::is_same_v<E, std::exception_ptr>
    {
        if (!isSuccess()) std::rethrow_exception(error());
        return value();
    }

private:
    template <std::size_t I, class V>
    Result(std::in_place_index_t<I> index, V&& value) : storage_(index, std::forward<V>(value)) {}

    std::variant<T, E> storage_;
};

} // namespace tavelo
