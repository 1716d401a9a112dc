#pragma once
// A callable with an identity. Two callbacks are equal when they name the same
// method of the same object (however often a callback for it was made), or when
// they are copies of the same lambda callback. Listener lists use the identity
// to refuse duplicates and to unsubscribe.
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <utility>

namespace callback_detail {
inline uint64_t nextLambdaId() {
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace callback_detail

template <class Sig>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}

    // A method bound to an object: identity is (object, method).
    // It is called through the identity itself (no std::function), so that making and copying
    // one never allocates.
    template <class T>
    Callback(T* obj, R (T::*method)(A...)) : target_(obj), thunk_(&callMethod<T>) {
        static_assert(sizeof(method) <= sizeof(Key));
        std::memcpy(key_.data(), &method, sizeof(method));
    }
    template <class T>
    Callback(const T* obj, R (T::*method)(A...) const) : target_(obj), thunk_(&callConst<T>) {
        static_assert(sizeof(method) <= sizeof(Key));
        std::memcpy(key_.data(), &method, sizeof(method));
    }

    // Any callable with an explicit identity: the same (target, tag) is the same listener.
    Callback(const void* target, uint64_t tag, std::function<R(A...)> fn)
        : target_(target), fn_(std::move(fn)) {
        std::memcpy(key_.data(), &tag, sizeof(tag));
    }

    // A lambda or function: a fresh identity, shared only by copies of this callback.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, A...> &&
                                                !std::is_same_v<std::decay_t<F>, Callback>>>
    Callback(F f) : fn_(std::move(f)) {
        const uint64_t id = callback_detail::nextLambdaId();
        std::memcpy(key_.data(), &id, sizeof(id));
        key_[sizeof(Key) - 1] = 0xff;  // never equal to a method pointer's bytes
    }

    R operator()(A... a) const {
        if (thunk_) return thunk_(target_, key_, std::forward<A>(a)...);
        return fn_(std::forward<A>(a)...);
    }
    explicit operator bool() const { return thunk_ || static_cast<bool>(fn_); }
    bool operator==(const Callback& o) const {
        return static_cast<bool>(*this) == static_cast<bool>(o) && target_ == o.target_ &&
               key_ == o.key_;
    }
    bool operator==(std::nullptr_t) const { return !*this; }
    const void* target() const { return target_; }

private:
    using Key = std::array<unsigned char, 24>;
    using Thunk = R (*)(const void* target, const Key& key, A... a);
    template <class T>
    static R callMethod(const void* target, const Key& key, A... a) {
        R (T::*method)(A...);
        std::memcpy(&method, key.data(), sizeof(method));
        return (static_cast<T*>(const_cast<void*>(target))->*method)(std::forward<A>(a)...);
    }
    template <class T>
    static R callConst(const void* target, const Key& key, A... a) {
        R (T::*method)(A...) const;
        std::memcpy(&method, key.data(), sizeof(method));
        return (static_cast<const T*>(target)->*method)(std::forward<A>(a)...);
    }

    const void* target_ = nullptr;
    Key key_{};
    Thunk thunk_ = nullptr;  // a bound method; otherwise fn_
    std::function<R(A...)> fn_;
};
