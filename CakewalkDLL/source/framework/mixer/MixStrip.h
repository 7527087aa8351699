#pragma once
// One channel strip of the surface: a fixed position in a bank of strips,
// the host strip it shows at the moment, the mixer parameters its controls
// are bound to, and a text message with the host strip's name. When the bank
// moves, the strip is told its new host strip and rebinds its parameters. A
// device derives its strip from this class, builds its controls in Build and
// decides in RebindParam how each parameter follows the strip.
//
// Moving the strip and rebinding its parameters are serialised by the
// strip's bind lock, so that a rebinding reads the strip and the states and
// binds in one step, whatever thread moves the strip or changes a state; each
// parameter serialises its own host calls. Lock order: docs/architecture.md.
#include <windows.h>

#include <atomic>
#include <set>

#include "common/CritSec.h"
#include "host/HostNotifyListener.h"
#include "state/MultiStateListener.h"

class CBaseMixParam;
class CControlSurface;
class CMidiMsg;

class CMixStrip : public CHostNotifyListener, public CMultiStateListener {
public:
    // Shows the track whose number is the index until the first SetStrip.
    CMixStrip(DWORD stripIndex, CControlSurface* surface);
    // The parameters are the subclass's; they are left alone.
    ~CMixStrip() override;

    // The name on alternate refreshes: even indexes on even counts, odd on odd.
    HRESULT RefreshFromHost(DWORD flags, DWORD cookie) override;
    // Creates the subclass's messages and parameters; S_OK here.
    virtual HRESULT Build();
    // Shows the host strip: the name, then every parameter rebound; under
    // the bind lock.
    virtual HRESULT SetStrip(DWORD stripType, DWORD stripNumber);
    // 1 as soon as one parameter is touched.
    virtual BOOL IsTouched();
    // Ends every parameter's touch (CBaseMixParam::EndTouch), under the bind
    // lock: the connection ends and no release will come.
    void EndTouches();
    // The host's name of the strip on the name message; an empty text when
    // the host gives none.
    virtual void UpdateNameDisplay();
    // Every parameter, under the bind lock.
    virtual HRESULT RebindParams();
    // 1: let RebindParams move the parameter with the strip (SetStrip); a
    // subclass that binds the parameter itself does so and answers 0.
    virtual HRESULT RebindParam(CBaseMixParam* param);
    // The host mixer's GetStripName of the strip shown; E_UNEXPECTED without
    // the host mixer.
    virtual HRESULT GetStripName(char* buffer, DWORD* length);

    // 1 when added, 0 when it was there already (or null).
    int AddParam(CBaseMixParam* param);
    void SetNameMsg(CMidiMsg* msg) { m_nameMsg = msg; }

    DWORD GetStripType() const { return m_stripType.load(); }
    DWORD GetStripNumber() const { return m_stripNumber.load(); }
    DWORD GetStripIndex() const { return m_stripIndex; }
    CMidiMsg* GetNameMsg() const { return m_nameMsg; }
    using CHostNotifyListener::GetSurface;

protected:
    // Held by a subclass that rebinds some of its parameters itself.
    CCritSec& BindLock() const { return m_bindLock; }

private:
    std::atomic<DWORD> m_stripType{0};
    std::atomic<DWORD> m_stripNumber;
    const DWORD m_stripIndex;
    CMidiMsg* m_nameMsg = nullptr;
    BOOL m_showName = TRUE;
    // Filled while the subclass builds; ordered by address, which is the
    // order of rebinding and of the touch test.
    std::set<CBaseMixParam*> m_params;
    // Re-entrant: a move rebinds under it.
    mutable CCritSec m_bindLock;
};
