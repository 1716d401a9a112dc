#pragma once
// The callback fields of the tweens. A callback may replace itself while it
// runs (an OnEnd that restarts its tween with a new OnEnd is the usual case),
// so a call keeps the running function alive until it returns. Copies share
// the function: passing a tween's own OnEnd back to Play allocates nothing.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <class Sig>
class TweenFn;

template <class R, class... A>
class TweenFn<R(A...)> {
public:
    TweenFn() = default;
    TweenFn(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, A...> &&
                                                !std::is_same_v<std::decay_t<F>, TweenFn>>>
    TweenFn(F f) {
        std::function<R(A...)> fn(std::move(f));
        if (fn) fn_ = std::make_shared<const std::function<R(A...)>>(std::move(fn));
    }

    R operator()(A... a) const {
        const auto keep = fn_;
        return (*keep)(std::forward<A>(a)...);
    }
    explicit operator bool() const { return fn_ != nullptr; }
    bool operator==(std::nullptr_t) const { return !fn_; }

private:
    std::shared_ptr<const std::function<R(A...)>> fn_;
};
