/*
 * Keeps one process-wide count that construction raises and destruction lowers.
 */
#include "XUnknown.h"

std::atomic<std::int32_t> XUnknown::s_liveObjects{0};

XUnknown::XUnknown() { ++s_liveObjects; }

XUnknown::~XUnknown() { --s_liveObjects; }

std::int32_t XUnknown::LiveObjects() { return s_liveObjects.load(); }
