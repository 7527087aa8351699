#pragma once
// Routes every MIDI message from the host to the registered CMidiMsg objects
// that may recognise it. Messages are filed under one-byte keys derived from
// the bytes they expect: the low nibble picks one of 16 buckets, the high
// nibble a bit in that bucket's key mask, so most input is rejected with two
// bit tests. Each message offered then does its own exact test. After each
// dispatch pass the state changes queued meanwhile are applied.
//
// Locking: one re-entrant dispatch lock. A rebuild (AddMsg, RemoveMsg) and
// the offering of one input to a bucket never overlap across threads; on the
// thread that dispatches, a listener may still add or remove messages, so a
// bucket is offered from a copy and a message unregistered meanwhile is
// skipped. The state flush runs outside the lock. Lock order, and who may
// register messages when: docs/architecture.md.
#include <windows.h>

#include <set>

#include "common/CritSec.h"
#include "midi/NrpnContext.h"

class CControlSurface;
class CMidiMsg;

class CMidiInputRouter final : public CNrpnContext {
public:
    explicit CMidiInputRouter(CControlSurface* owner);
    ~CMidiInputRouter();

    // 1 when newly added (removed), else 0; the index is rebuilt either way.
    int AddMsg(CMidiMsg* msg);
    int RemoveMsg(CMidiMsg* msg);
    void RebuildBuckets();

    void OnShortMsg(DWORD message);
    void OnLongMsg(DWORD length, const BYTE* bytes);
    void OnParamComplete(int kind, DWORD number, DWORD channel, DWORD value, DWORD port) override;

    CCritSec& GetDispatchLock() { return m_lock; }
    DWORD GetInputCounter() const;
    DWORD GetMinSysexPrefixLength() const;
    bool IsRegistered(CMidiMsg* msg) const;

private:
    struct Bucket {
        WORD keyMask = 0;
        std::set<CMidiMsg*> msgs;
    };

    void FileMsg(CMidiMsg* msg);
    void FileUnder(CMidiMsg* msg, BYTE key);
    bool Admits(BYTE key) const;
    DWORD NextInputId();
    // Offers an input to every message of key's bucket when the masks admit it.
    void DispatchShort(BYTE key, DWORD id, DWORD message);
    void DispatchLong(BYTE key, DWORD id, DWORD length, const BYTE* bytes);
    void FlushStates();

    std::set<CMidiMsg*> m_registered;
    WORD m_bucketMask = 0;
    Bucket m_buckets[16];
    DWORD m_minPrefixLength = 0x7FFFFFFF;
    bool m_controllerNumberMsgs = false;
    CControlSurface* m_pSurface;
    DWORD m_inputCounter = 0;
    // The id of the short message whose parameter pass runs.
    DWORD m_paramInputId = 0;
    bool m_inParamPass = false;
    mutable CCritSec m_lock;
};
