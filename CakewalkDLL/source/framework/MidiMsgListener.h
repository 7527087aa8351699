#pragma once
// Base of everything that reacts to a recognised MIDI message: turns the raw
// value into the listener's current value by its value mode and delivers it
// as a float, a boolean or an integer.
#include <windows.h>

#include <map>

class CMidiMsg;

class CMidiMsgListener {
public:
    explicit CMidiMsgListener(int mode);

    virtual HRESULT OnMidiMsg(CMidiMsg* msg, DWORD value, DWORD maximum);
    virtual HRESULT OnMsgValue(CMidiMsg* msg, int value);
    virtual HRESULT SetBool(CMidiMsg* msg, BOOL on);
    virtual HRESULT SetFloat(CMidiMsg* msg, float position);
    virtual int GetValueType();
    virtual int GetValueMin();
    virtual int GetValueMax();

    void SetMode(int mode);
    void AddStep(DWORD inputValue, int step);
    void SetOnOffValues(DWORD onValue, DWORD offValue);
    void SetToggleValue(DWORD value);
    void SetSoftPickup(BOOL on);
    void SetCurrentValue(int value);
    int SyncFromBool(BOOL on);
    void SyncFromHost(float position, CMidiMsg* msg);

protected:
    // Deleted through derived types only.
    ~CMidiMsgListener() = default;

    int m_mode;
    int m_currentValue = 0;
    std::map<DWORD, int> m_steps;
    DWORD m_onValue = 0;
    DWORD m_offValue = 0;
    DWORD m_toggleValue = 0;
    BOOL m_softPickup = FALSE;
    DWORD m_lastPosition = static_cast<DWORD>(-1);
    BOOL m_pickupPending = TRUE;
};

// Binds an action to a message and one of its values; 0xFFFFFFFF is any value.
struct CBindingKey {
    CMidiMsg* msg = nullptr;
    DWORD value = 0xFFFFFFFF;

    bool Matches(const CMidiMsg* m, DWORD v) const { return msg == m && (value == 0xFFFFFFFF || value == v); }
};
