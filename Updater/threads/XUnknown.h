#pragma once

#include <atomic>
#include <cstdint>

// Base of the updater's own objects: counts the objects alive in the process.
class XUnknown {
public:
    XUnknown();
    virtual ~XUnknown();

    XUnknown(const XUnknown&) = delete;
    XUnknown& operator=(const XUnknown&) = delete;

    static std::int32_t LiveObjects();

private:
    // A self-deleting thread object is destroyed on its own thread, so the
    // count is changed atomically.
    static std::atomic<std::int32_t> s_liveObjects;
};
