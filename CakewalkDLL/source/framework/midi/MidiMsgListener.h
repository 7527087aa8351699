#pragma once
// Base of everything that reacts to a recognised MIDI message: turns the raw
// value into the listener's current value by its value mode and delivers it
// as a float, a boolean or an integer.
#include <windows.h>

#include <atomic>
#include <map>

class CMidiMsg;

class CMidiMsgListener {
public:
    // Value modes.
    enum {
        kAbsolute = 0,        // the value itself, optionally with soft pickup
        kStepTable = 1,       // a key into the step table
        kSignMagnitude = 2,   // relative: sign bit set means up
        kTwosComplement = 3,  // relative: a signed step in the message's width
        kAccelerated = 4,     // relative: sign bit set means down; faster turns step further
        kToggle = 5,          // the toggle value flips between 0 and 1
        kOnOff = 6,           // the on value gives 1, the off value 0
    };
    // Value types a derived class asks for.
    enum { kFloatValue = 0, kBoolValue = 1, kIntValue = 2 };

    explicit CMidiMsgListener(int mode);
    CMidiMsgListener(const CMidiMsgListener&) = delete;
    CMidiMsgListener& operator=(const CMidiMsgListener&) = delete;

    // Computes the current value from the message's value and delivers it;
    // S_FALSE when the input is dropped.
    virtual HRESULT OnMidiMsg(CMidiMsg* msg, DWORD value, DWORD maximum);
    virtual HRESULT OnMsgValue(CMidiMsg* msg, int value);
    virtual HRESULT SetBool(CMidiMsg* msg, BOOL on);
    virtual HRESULT SetFloat(CMidiMsg* msg, float position);
    virtual int GetValueType();
    virtual int GetValueMin();
    virtual int GetValueMax();

    void SetMode(int mode);
    // An existing entry for the input value stays.
    void AddStep(DWORD inputValue, int step);
    void SetOnOffValues(DWORD onValue, DWORD offValue);
    void SetToggleValue(DWORD value);
    void SetSoftPickup(BOOL on);
    void SetCurrentValue(int value);
    int GetCurrentValue() const { return m_currentValue; }
    BOOL IsPickupPending() const { return m_pickupPending; }
    int SyncFromBool(BOOL on);
    // Follows the host's value (0 to 1) shown for the input message msg, and
    // arms soft pickup when the value moves away from the control.
    void SyncFromHost(float position, CMidiMsg* msg);

protected:
    // Deleted through derived types only.
    ~CMidiMsgListener() = default;

    int m_mode;
    std::atomic<int> m_currentValue{0};
    std::map<DWORD, int> m_steps;
    DWORD m_onValue = 0;
    DWORD m_offValue = 0;
    DWORD m_toggleValue = 0;
    BOOL m_softPickup = FALSE;
    // Where the control was at the last input; kNoPosition before any.
    static constexpr DWORD kNoPosition = 0xFFFFFFFF;
    std::atomic<DWORD> m_lastPosition{kNoPosition};
    std::atomic<BOOL> m_pickupPending{TRUE};

private:
    // The new current value by mode; false when the input is dropped.
    bool ComputeValue(DWORD value, DWORD maximum);
    int AcceleratedStep(bool down);
    int Clamp(long long value);
    bool IsRelativeMode() const;
    float RangePosition();
    HRESULT Deliver(CMidiMsg* msg, DWORD maximum);
};

// Binds an action to a message and one of its values; 0xFFFFFFFF is any value.
struct CBindingKey {
    static constexpr DWORD kAnyValue = 0xFFFFFFFF;

    CMidiMsg* msg = nullptr;
    DWORD value = kAnyValue;

    bool Matches(const CMidiMsg* m, DWORD v) const { return msg == m && (value == kAnyValue || value == v); }
};
