#pragma once
// Routines: C++20 coroutines stepped once a frame by the engine's routine host.
//
//   eng::Routine Blink(eng::ObjectRef lamp) {
//       co_await eng::WaitSeconds{0.5f};
//       if (lamp) lamp->SetActive(false);
//   }
//
// Starting a routine runs it at once up to its first wait. Waits count game (scaled) time
// unless asked otherwise, and always resume on a later frame, even a wait of 0 s.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace eng {

struct WaitSeconds {
    float seconds = 0;
    bool unscaled = false;
};
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        // Wake condition, set by the awaiters below and read by the host.
        double wakeTime = 0;
        bool unscaledWait = false;
        std::uint64_t earliestFrame = 0;
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds wait);
        std::suspend_always await_transform(NextFrame);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    bool Valid() const { return static_cast<bool>(handle); }
    Handle Release() { return std::exchange(handle, {}); }

private:
    Handle handle;
};

}  // namespace eng
