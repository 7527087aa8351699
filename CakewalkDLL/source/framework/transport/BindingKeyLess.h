#pragma once
// Orders binding keys by message address, then value, for maps whose keys
// match exactly (0xFFFFFFFF is a value like any other there).
#include <functional>

#include "midi/MidiMsgListener.h"

struct BindingKeyLess {
    bool operator()(const CBindingKey& a, const CBindingKey& b) const
    {
        if (a.msg != b.msg)
            return std::less<CMidiMsg*>()(a.msg, b.msg);
        return a.value < b.value;
    }
};
