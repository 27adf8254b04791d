#pragma once
// A bus handler bound to a receiver and one of its member functions. Two callbacks are equal
// when they bind the same receiver and the same member function, so a subscriber can
// unsubscribe with a freshly built callback. A receiver that is a scene component is held
// weakly: once it is destroyed the callback does nothing and is dead, and it is no longer
// equal to a callback of a new component that happens to live at the same address.
#include "core/bus/MsgValue.h"
#include "platform/scene/Component.h"

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>

class BroadcastCallBack {
public:
    template <class R>
    BroadcastCallBack(R* receiver, void (R::*handler)(const Payload&))
        : receiverAddress(receiver), handlerType(typeid(handler)) {
        static_assert(sizeof(handler) <= sizeof(handlerBytes), "member function pointer too large");
        std::memcpy(handlerBytes.data(), &handler, sizeof(handler));
        if constexpr (std::is_base_of_v<eng::Component, R>) {
            eng::Ref<R> weak = receiver->template RefAs<R>();
            component = weak;
            weakReceiver = true;
            call = [weak, handler](const Payload& p) {
                if (R* r = weak.Get()) (r->*handler)(p);
            };
        } else {
            call = [receiver, handler](const Payload& p) { (receiver->*handler)(p); };
        }
    }

    void operator()(const Payload& payload) const { call(payload); }

    // Its component receiver has been destroyed: it will never be called again.
    bool IsDead() const { return weakReceiver && !component; }

    bool operator==(const BroadcastCallBack& other) const {
        return receiverAddress == other.receiverAddress && handlerType == other.handlerType &&
               handlerBytes == other.handlerBytes && component == other.component;
    }

private:
    const void* receiverAddress;
    std::type_index handlerType;
    std::array<unsigned char, 2 * sizeof(void*)> handlerBytes{};
    eng::Ref<eng::Component> component;  // the component receiver, when it is one
    bool weakReceiver = false;
    std::function<void(const Payload&)> call;
};
