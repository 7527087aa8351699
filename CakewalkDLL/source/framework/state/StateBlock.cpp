/*
 * Stores pairs of state id and value in a stream as one block: class id, version, length, pair
 * count, then the pairs. Write learns the length only at the end and goes back to fill it in, so
 * the stream must allow seeking. Read follows the same order and hands on each pair as soon as it
 * is read, so an error can come back after some pairs were applied.
 */
#include "state/StateBlock.h"

#include <cstring>

namespace {

const DWORD kStreamVersion = 1;

// A write or read counts only when it moved every byte; anything less (or a
// failure code) ends the transfer with E_UNEXPECTED.

HRESULT WriteBytes(IStream* stream, const void* bytes, ULONG size)
{
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes, size, &written);
    return FAILED(hr) || written != size ? E_UNEXPECTED : S_OK;
}

// Always low byte first, whatever the machine's own order: 0x00010002 is written as 02 00 01 00.
HRESULT WriteU32(IStream* stream, DWORD value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    return WriteBytes(stream, bytes, sizeof bytes);
}

HRESULT ReadBytes(IStream* stream, void* bytes, ULONG size)
{
    ULONG read = 0;
    HRESULT hr = stream->Read(bytes, size, &read);
    return FAILED(hr) || read != size ? E_UNEXPECTED : S_OK;
}

// The value is left untouched when the read fails.
HRESULT ReadU32(IStream* stream, DWORD* value)
{
    BYTE bytes[4] = {};
    HRESULT hr = ReadBytes(stream, bytes, sizeof bytes);
    if (SUCCEEDED(hr))
        *value = bytes[0] | (DWORD(bytes[1]) << 8) | (DWORD(bytes[2]) << 16) | (DWORD(bytes[3]) << 24);
    return hr;
}

HRESULT SeekBy(IStream* stream, LONGLONG move, ULONGLONG* position)
{
    LARGE_INTEGER distance;
    distance.QuadPart = move;
    ULARGE_INTEGER newPosition;
    newPosition.QuadPart = 0;
    HRESULT hr = stream->Seek(distance, STREAM_SEEK_CUR, &newPosition);
    if (SUCCEEDED(hr) && position)
        *position = newPosition.QuadPart;
    return hr;
}

HRESULT Tell(IStream* stream, ULONGLONG* position) { return SeekBy(stream, 0, position); }

}  // namespace

HRESULT CStateBlock::Write(IStream* stream, const GUID* classId, const std::vector<Pair>& pairs)
{
    if (!stream || !classId)
        return E_POINTER;
    HRESULT hr = WriteBytes(stream, classId, sizeof(GUID));
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = WriteU32(stream, kStreamVersion)))
        return hr;
    // The length is measured from its own field, so it covers itself, the count and the pairs:
    // three pairs give 4 + 4 + 3 * 8 = 32.
    ULONGLONG lengthAt = 0;
    if (FAILED(hr = Tell(stream, &lengthAt)))
        return hr;
    // A placeholder that holds the field's four bytes until the length is known.
    if (FAILED(hr = WriteU32(stream, 0)))
        return hr;
    if (FAILED(hr = WriteU32(stream, static_cast<DWORD>(pairs.size()))))
        return hr;
    for (const Pair& pair : pairs) {
        if (FAILED(hr = WriteU32(stream, pair.first)))
            return hr;
        if (FAILED(hr = WriteU32(stream, static_cast<DWORD>(pair.second))))
            return hr;
    }

    // Go back and fill in the length, then return to the end of the block.
    ULONGLONG end = 0;
    if (FAILED(hr = Tell(stream, &end)))
        return hr;
    // The unsigned difference wraps, and the cast turns it into a backward move. For a block of
    // three pairs at stream position 0, lengthAt is 20 and end is 52, giving -32.
    if (FAILED(hr = SeekBy(stream, static_cast<LONGLONG>(lengthAt - end), nullptr)))
        return hr;
    if (FAILED(hr = WriteU32(stream, static_cast<DWORD>(end - lengthAt))))
        return hr;
    ULONGLONG afterLength = 0;
    if (FAILED(hr = Tell(stream, &afterLength)))
        return hr;
    // In the same example the position after the length is 24, so this moves on by 28 to 52, where
    // further data can follow.
    return SeekBy(stream, static_cast<LONGLONG>(end - afterLength), nullptr);
}

HRESULT CStateBlock::Read(IStream* stream, const GUID* classId, const std::function<void(DWORD, int)>& apply)
{
    if (!stream || !classId)
        return E_POINTER;
    GUID streamClass;
    HRESULT hr = ReadBytes(stream, &streamClass, sizeof streamClass);
    if (FAILED(hr))
        return hr;
    if (std::memcmp(&streamClass, classId, sizeof(GUID)) != 0)
        return E_UNEXPECTED;
    DWORD version = 0;
    if (FAILED(hr = ReadU32(stream, &version)))
        return hr;
    if (version != kStreamVersion)
        return E_UNEXPECTED;

    ULONGLONG lengthAt = 0;
    if (FAILED(hr = Tell(stream, &lengthAt)))
        return hr;
    DWORD length = 0;
    DWORD count = 0;
    if (FAILED(hr = ReadU32(stream, &length)))
        return hr;
    if (FAILED(hr = ReadU32(stream, &count)))
        return hr;
    // The count is signed in the stream.
    const LONG pairs = static_cast<LONG>(count);
    // A negative count such as 0xFFFFFFFF (-1) runs no rounds, leaving the decision to the length
    // check.
    for (LONG k = 0; k < pairs; ++k) {
        DWORD id = 0;
        DWORD value = 0;
        if (FAILED(hr = ReadU32(stream, &id)))
            return hr;
        if (FAILED(hr = ReadU32(stream, &value)))
            return hr;
        apply(id, static_cast<int>(value));
    }

    ULONGLONG end = 0;
    if (FAILED(hr = Tell(stream, &end)))
        return hr;
    // The length serves only as a check, never to skip ahead: after three pairs the stream must
    // stand 32 bytes past lengthAt.
    return static_cast<DWORD>(end - lengthAt) == length ? S_OK : E_UNEXPECTED;
}
