#pragma once
// Routes every MIDI message from the host to the registered CMidiMsg objects
// that may recognise it. Messages are filed under one-byte keys derived from
// the bytes they expect: the low nibble picks one of 16 buckets, so input
// whose key no message is filed under is rejected at once, and input that a
// key admits is offered to the messages of its bucket that can recognise it
// (RouterIndex.h). Each message offered then does its own exact test. After
// each dispatch pass the state changes queued meanwhile are applied.
//
// Locking: one re-entrant dispatch lock, held while one input is offered
// (one pass, or the parameter and normal passes of a controller together)
// and while a message registers or unregisters, so that the two never
// overlap across threads. On the thread that dispatches, a listener may
// still add or remove messages: the offer goes on as over a copy taken
// before it, skipping a message unregistered meanwhile, without copying
// anything (DispatchSet.h). The state flush runs outside the lock. Lock order, and who may
// register messages when: docs/architecture.md.
#include <windows.h>

#include "common/CritSec.h"
#include "midi/NrpnContext.h"
#include "midi/RouterIndex.h"

class CControlSurface;
class CMidiMsg;

class CMidiInputRouter final : public CNrpnContext {
public:
    explicit CMidiInputRouter(CControlSurface* owner);
    ~CMidiInputRouter();

    // 1 when newly added (removed), else 0. Only the message's own entries
    // change, and those of the registered messages whose keys changed since
    // the last call (RouterIndex.h); a call that changes nothing files every
    // message again.
    int AddMsg(CMidiMsg* msg);
    int RemoveMsg(CMidiMsg* msg);
    // Files every registered message again by its configuration now.
    void RebuildBuckets();

    void OnShortMsg(DWORD message);
    void OnLongMsg(DWORD length, const BYTE* bytes);
    void OnParamComplete(int kind, DWORD number, DWORD channel, DWORD value, DWORD port) override;

    CCritSec& GetDispatchLock() { return m_lock; }
    DWORD GetInputCounter() const;
    DWORD GetMinSysexPrefixLength() const;
    bool IsRegistered(CMidiMsg* msg) const;

private:
    // Under the dispatch lock: offers a short message to the messages of
    // key's bucket that recognise its status, when the key admits it.
    void OfferShort(BYTE key, DWORD id, DWORD message);
    // Under the dispatch lock: the parameter pass of a controller, then the
    // normal pass of any short message.
    void OfferParamAndNormal(DWORD id, DWORD message);
    void FlushStates();

    CRouterIndex m_index;
    CControlSurface* m_pSurface;
    DWORD m_inputCounter = 0;
    // The id of the short message whose parameter pass runs.
    DWORD m_paramInputId = 0;
    bool m_inParamPass = false;
    mutable CCritSec m_lock;
};
