#pragma once
// The saved state stream: the block of state ids and values that the host
// stores through IPersistStream. One block, little-endian: the class
// identifier (16 bytes, in memory layout), the version (1), the length of the
// rest from the length field on (8 + 8 x count), the count, then count pairs
// of state id and value.
#include <windows.h>
#include <objidl.h>

#include <functional>
#include <utility>
#include <vector>

class CStateBlock {
public:
    using Pair = std::pair<DWORD, int>;  // state id, value

    // Writes one block of the pairs in the order given and leaves the stream
    // at its end. S_OK; E_POINTER for a null stream or class identifier;
    // E_UNEXPECTED when a write moves fewer bytes; a failing seek's own code.
    static HRESULT Write(IStream* stream, const GUID* classId, const std::vector<Pair>& pairs);

    // Reads one block, handing each pair to apply as soon as it is read, so a
    // block that fails part way leaves the pairs before the failure applied.
    // S_OK; E_POINTER; E_UNEXPECTED for a short read, another class
    // identifier, another version or a length that disagrees with the bytes
    // read; a failing seek's own code. A count of zero or less reads no pair.
    static HRESULT Read(IStream* stream, const GUID* classId, const std::function<void(DWORD id, int value)>& apply);
};
