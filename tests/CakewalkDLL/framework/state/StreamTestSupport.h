/*
 * Builds state blocks as plain bytes and serves them through COM streams, so that a test can feed
 * exact input, well formed or not, and inspect exact output. Block turns a BlockSpec into bytes,
 * MemoryStream holds them, and FailingStream can be laid over its stream to make one numbered call
 * go wrong. U32At reads single fields back out of the bytes that MemoryStream's Contents returns.
 * Calls made directly on the inner stream, such as rewinding it, bypass the counters of
 * FailingStream.
 */
#pragma once
// Streams for the state-stream tests: state blocks written out byte by byte
// as the format lays them down, real COM memory streams, and a stream that
// fails a chosen seek or write.
#include <windows.h>
#include <objidl.h>

#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "module/ClassIds.h"
#include "surface/ControlSurface.h"

namespace streamtest {

inline void PutU32(std::vector<BYTE>& out, DWORD value)
{
    // Lowest byte first, whatever the host's own order: 0x00010003 becomes 03 00 01 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>(value >> shift));
}

inline void PutU16(std::vector<BYTE>& out, WORD value)
{
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}

// A class identifier as it lies in memory: u32, u16, u16, then 8 bytes.
inline void PutGuid(std::vector<BYTE>& out, const GUID& id)
{
    // The first three fields are numbers and go out low byte first. Data4 is already a byte array
    // and is copied in order.
    PutU32(out, id.Data1);
    PutU16(out, id.Data2);
    PutU16(out, id.Data3);
    out.insert(out.end(), id.Data4, id.Data4 + 8);
}

using Pairs = std::vector<std::pair<DWORD, int>>;

// One state block; length and count follow the pairs unless given.
struct BlockSpec {
    Pairs pairs;
    GUID classId = CLSID_ControlSurface;
    DWORD version = 1;
    // A separate flag, because 0 is itself a length a test may want to write. The same holds for
    // the count.
    bool lengthGiven = false;
    DWORD length = 0;
    bool countGiven = false;
    DWORD count = 0;
};

// Lays out 16 bytes of class id, then version, length and count at offsets 16, 20 and 24, then 8
// bytes per pair from offset 28. The length covers itself, the count and the pairs: two pairs give
// 8 + 16 = 24, in a block of 44 bytes. A given length or count is written as it is and does not
// change how many pairs follow.
inline std::vector<BYTE> Block(const BlockSpec& spec)
{
    std::vector<BYTE> out;
    PutGuid(out, spec.classId);
    PutU32(out, spec.version);
    PutU32(out, spec.lengthGiven ? spec.length : static_cast<DWORD>(8 + 8 * spec.pairs.size()));
    PutU32(out, spec.countGiven ? spec.count : static_cast<DWORD>(spec.pairs.size()));
    for (const auto& pair : spec.pairs) {
        PutU32(out, pair.first);
        PutU32(out, static_cast<DWORD>(pair.second));
    }
    return out;
}

inline std::vector<BYTE> Block(const Pairs& pairs)
{
    BlockSpec spec;
    spec.pairs = pairs;
    return Block(spec);
}

// Counterpart of PutU32. The caller must make sure that four bytes exist from `offset` on, since
// operator[] does not check.
inline DWORD U32At(const std::vector<BYTE>& bytes, size_t offset)
{
    return bytes[offset] | (DWORD(bytes[offset + 1]) << 8) | (DWORD(bytes[offset + 2]) << 16)
           | (DWORD(bytes[offset + 3]) << 24);
}

// A COM memory stream, released when the holder goes.
class MemoryStream {
public:
    // With a null handle and TRUE, the stream allocates its own memory and frees it on the last
    // Release.
    MemoryStream() { EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &m_stream)); }
    explicit MemoryStream(const std::vector<BYTE>& bytes) : MemoryStream()
    {
        if (!bytes.empty()) {
            ULONG written = 0;
            EXPECT_EQ(S_OK, m_stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written));
        }
        // Writing leaves the position at the end; a reader has to start at the first byte.
        Rewind();
    }
    ~MemoryStream()
    {
        // The pointer stays null if creation failed, which EXPECT_EQ reports without stopping the
        // test.
        if (m_stream)
            m_stream->Release();
    }
    // A copy would hold the same pointer without a reference of its own and release it a second
    // time.
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Lends the pointer without adding a reference; a user that outlives this object must call
    // AddRef.
    IStream* get() const { return m_stream; }

    void Rewind()
    {
        LARGE_INTEGER zero = {};
        m_stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    }

    ULONGLONG Position() const
    {
        LARGE_INTEGER zero = {};
        ULARGE_INTEGER position = {};
        // Moving by zero from the current place changes nothing but reports where the stream
        // stands.
        m_stream->Seek(zero, STREAM_SEEK_CUR, &position);
        return position.QuadPart;
    }

    // Everything in the stream; the position is kept.
    std::vector<BYTE> Contents() const
    {
        STATSTG stat = {};
        // STATFLAG_NONAME leaves out the name, which the caller would otherwise have to free.
        m_stream->Stat(&stat, STATFLAG_NONAME);
        const ULONGLONG keep = Position();
        LARGE_INTEGER move = {};
        m_stream->Seek(move, STREAM_SEEK_SET, nullptr);
        std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
        ULONG read = 0;
        if (!bytes.empty())
            m_stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        move.QuadPart = static_cast<LONGLONG>(keep);
        m_stream->Seek(move, STREAM_SEEK_SET, nullptr);
        return bytes;
    }

private:
    IStream* m_stream = nullptr;
};

// A stream over a memory stream that fails one chosen call: the n-th seek
// (counting from 0) answers `seekError`, the n-th write moves only part of
// its bytes (or answers `writeError` with every byte counted), the n-th read
// answers `readError`.
class FailingStream final : public IStream {
public:
    // Call counts start at 0, so -1 matches no call and leaves that failure switched off.
    int failSeekAt = -1;
    HRESULT seekError = STG_E_INVALIDFUNCTION;
    int shortWriteAt = -1;
    int failWriteAt = -1;
    HRESULT writeError = STG_E_MEDIUMFULL;
    int failReadAt = -1;
    HRESULT readError = STG_E_READFAULT;

    // Each counts the calls made through this wrapper, failed ones included, so a test can also
    // see how many were made.
    int seeks = 0;
    int writes = 0;
    int reads = 0;

    // Holds its own reference, so the inner stream stays alive even if its other owner lets go
    // first.
    explicit FailingStream(IStream* inner) : m_inner(inner) { m_inner->AddRef(); }
    ~FailingStream() { m_inner->Release(); }
    FailingStream(const FailingStream&) = delete;
    FailingStream& operator=(const FailingStream&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IStream) || IsEqualIID(iid, IID_ISequentialStream)) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack: the count is kept only to be looked at.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_refs); }
    // Reaching zero does not delete the object, as its storage belongs to the test. A count other
    // than 1 afterwards shows a reference kept or released once too often.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--m_refs); }

    HRESULT STDMETHODCALLTYPE Read(void* bytes, ULONG size, ULONG* read) override
    {
        // Compares the index before counting up, so 0 fails the first read. Nothing is taken from
        // the inner stream, and its position stays put.
        if (reads++ == failReadAt) {
            if (read)
                *read = 0;
            return readError;
        }
        return m_inner->Read(bytes, size, read);
    }
    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG size, ULONG* written) override
    {
        const int index = writes++;
        if (index == shortWriteAt) {
            ULONG part = 0;
            // Half the bytes, rounded down, really reach the inner stream: 4 become 2, and 1
            // becomes 0. The inner result is passed on, so a caller has to compare the count to
            // notice the loss.
            HRESULT hr = m_inner->Write(bytes, size / 2, &part);
            if (written)
                *written = part;
            return hr;
        }
        if (index == failWriteAt) {
            // The opposite case: the count looks complete although nothing was written, so just
            // the HRESULT gives the failure away.
            if (written)
                *written = size;
            return writeError;
        }
        return m_inner->Write(bytes, size, written);
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        // The inner stream does not move, and `position` is left as the caller had it.
        if (seeks++ == failSeekAt)
            return seekError;
        return m_inner->Seek(move, origin, position);
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override { return m_inner->SetSize(size); }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* to, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override
    {
        // Goes straight to the inner stream, so bytes copied this way neither raise the read and
        // write counters nor meet a chosen failure.
        return m_inner->CopyTo(to, size, read, written);
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override { return m_inner->Commit(flags); }
    HRESULT STDMETHODCALLTYPE Revert() override { return m_inner->Revert(); }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override
    {
        return m_inner->LockRegion(offset, size, type);
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override
    {
        return m_inner->UnlockRegion(offset, size, type);
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override { return m_inner->Stat(stat, flags); }
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override
    {
        if (clone)
            *clone = nullptr;
        return E_NOTIMPL;
    }

private:
    IStream* m_inner;
    // Starts at 1 for the test that owns the object, as a newly created COM object would.
    LONG m_refs = 1;
};

}  // namespace streamtest
