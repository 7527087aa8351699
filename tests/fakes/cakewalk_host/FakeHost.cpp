/*
 * Plays the host side of a set of COM-style interfaces, so that a plug-in can be run and checked
 * without the real program. QueryInterface hands out small objects whose first member is a
 * hand-built slot table; a call through a slot finds its FakeHost, is recorded, and is answered
 * from tables and results that the test can script. Slots without a method record an unexpected
 * call instead. References are counted for each interface separately. One mutex guards the call
 * records and the mixer, transport and refresh state, and Record takes that mutex itself, so a
 * slot must call it before locking.
 */
#include "FakeHost.h"

#include <algorithm>
#include <cstring>

#include "HeapCount.h"

namespace fakehost {
namespace {

using Object = FakeHost::Object;

// Marks a call into the host as the host's own work: what it allocates for
// its records is left out of a count of the plug-in's allocations.
using HostWork = heapcount::NotCounted;

// The identifiers as the host publishes them.
const char* const kIfaceIds[IfaceCount] = {
    "{55507DE1-C037-4682-A4EC-65B1D2E86B53}", "{C579794F-A55E-4C56-8A2F-FE4AE839EA98}",
    "{E528AEA4-ACAF-44E1-9049-5F4768661496}", "{ED0C14F0-40F3-4459-813C-CB5B5A5E4958}",
    "{B1B5DBD1-6E24-4522-BEB3-AE016D1D31DF}", "{85F8BB17-75F8-497F-8319-EF33A632C380}",
    "{E141CA65-0D23-4251-91E1-46D2E13322E1}", "{5AF741C4-DE44-4FBD-815F-998F01D43CF2}",
    "{08258AD9-BF14-4EE2-8ACD-7FDA799EA5BE}", "{94B85C8A-A0CF-42AB-8DEC-6309083877F0}",
    "{7B07ECFC-424C-4DB0-B74B-22AC1FA87C54}", "{A047A9E8-C4D1-465E-ADE4-9769BB182EEA}",
};
// Indexed by Iface, as are kIfaceIds and the rows of Tables(); the three must keep the same order,
// or an identifier would lead to another interface's methods.
const char* const kIfaceNames[IfaceCount] = {
    "Commands", "Mixer",      "MixerExt", "MidiOut",     "Transport",    "Interface6",
    "Refresh",  "Interface8", "Identity", "Interface10", "SurfaceFocus", "Interface12",
};

// Length of each slot table. The highest slot in use is 15, so a method at a higher slot needs a
// larger value here.
const int kSlots = 16;

FakeHost& HostOf(Object* self) { return *self->host; }

// Copies the bytes, so the record stays valid after the caller reuses its buffer; the sender is
// kept as a bare pointer. A null byte pointer leaves the bytes empty, whatever the count says. The
// thread is the caller's, because slots run on the calling thread.
Call MakeCall(const char* name, std::initializer_list<uint64_t> args, const CallExtras& extras)
{
    Call call;
    call.name = name;
    call.args = args;
    call.value = extras.value;
    if (extras.bytes)
        call.bytes.assign(extras.bytes, extras.bytes + extras.byteCount);
    call.sender = extras.sender;
    call.thread = GetCurrentThreadId();
    return call;
}

// The pattern's arguments need only be a prefix of the call's: SetParamTouch with {1, 2} matches a
// call with {1, 2, 0, 5, 1}, and an empty list matches any call of that name. The size test comes
// first to keep std::equal within the call's arguments.
bool Matches(const CallPattern& pattern, const char* name, std::initializer_list<uint64_t> args)
{
    return pattern.name == name && args.size() >= pattern.args.size()
           && std::equal(pattern.args.begin(), pattern.args.end(), args.begin());
}

// Answers a text query in one of three styles, so that a test can check how the plug-in copes with
// each. On entry the length is the buffer's capacity, and on return it is what the host claims. A
// null buffer counts as capacity 0, so just the length is reported.
HRESULT CopyText(FakeHost::TextForm form, const std::string& text, char* buffer, DWORD* length)
{
    if (!length)
        return E_POINTER;
    const DWORD size = static_cast<DWORD>(text.size());
    const DWORD capacity = buffer ? *length : 0;
    switch (form) {
    case FakeHost::TextForm::Terminated:
        if (capacity > 0) {
            // Room for the terminator is part of the size. "Drums" in a buffer of 4 gives n = 4,
            // leaving "Dru" and a zero, with a reported length of 6.
            const DWORD n = size + 1 < capacity ? size + 1 : capacity;
            std::memcpy(buffer, text.c_str(), n);
            buffer[n - 1] = '\0';
        }
        *length = size + 1;
        break;
    case FakeHost::TextForm::Unterminated:
        // No terminator is written: "Drums" in a buffer of 4 leaves "Drum" and reports 5, so the
        // caller has to bound the text itself.
        if (capacity > 0)
            std::memcpy(buffer, text.data(), size < capacity ? size : capacity);
        *length = size;
        break;
    case FakeHost::TextForm::FillsBuffer:
        // Pads the whole buffer and ends it with no zero: "Drums" in a buffer of 8 becomes
        // "Drums###". The reported length is 1000 whatever the capacity, so a caller that trusts
        // it would read too far.
        for (DWORD i = 0; i < capacity; ++i)
            buffer[i] = i < size ? text[i] : '#';
        *length = 1000;
        break;
    }
    return S_OK;
}

// ---- IUnknown slots of every interface object ----
HRESULT STDMETHODCALLTYPE QueryInterfaceSlot(Object* self, REFIID iid, void** object)
{
    return HostOf(self).QueryInterface(iid, object);
}
// The count belongs to the interface that was called, not to the host as a whole, so a leak can be
// traced to one interface.
ULONG STDMETHODCALLTYPE AddRefSlot(Object* self) { return HostOf(self).AddRefIface(self->which); }
ULONG STDMETHODCALLTYPE ReleaseSlot(Object* self) { return HostOf(self).ReleaseIface(self->which); }

// A slot that the host does not define for this interface.
template <int Slot>
HRESULT STDMETHODCALLTYPE UnexpectedSlot(Object* self)
{
    const HostWork work;
    HostOf(self).RecordUnexpected(self->which, Slot);
    return E_NOTIMPL;
}

// ---- Commands ----
HRESULT STDMETHODCALLTYPE RunCommand(Object* self, DWORD id)
{
    const HostWork work;
    HostOf(self).Record("RunCommand", {id});
    return HostOf(self).runCommandResult;
}

// ---- Mixer ----
HRESULT STDMETHODCALLTYPE GetStripCount(Object* self, DWORD type, DWORD* count)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    // Record comes before the guard here and in the slots below: it locks the same non-recursive
    // mutex and may call the test's onCall, which must be free to call the host.
    host.Record("GetStripCount", {type});
    std::lock_guard<std::mutex> guard(host.lock);
    if (!count)
        return E_POINTER;
    // A strip type that was never set up has a count of 0 and is not an error.
    auto it = host.stripCounts.find(type);
    *count = it == host.stripCounts.end() ? 0 : it->second;
    return host.MixerResult("GetStripCount");
}
HRESULT STDMETHODCALLTYPE GetStripName(Object* self, DWORD type, DWORD number, char* buffer, DWORD* length)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    host.Record("GetStripName", {type, number});
    std::lock_guard<std::mutex> guard(host.lock);
    auto it = host.stripNames.find({type, number});
    // An unknown strip fails with E_FAIL before any scripted result is looked at, so a scripted
    // success cannot make up a name.
    if (it == host.stripNames.end())
        return E_FAIL;
    const HRESULT result = host.MixerResult("GetStripName");
    return FAILED(result) ? result : CopyText(host.textForm, it->second, buffer, length);
}
HRESULT STDMETHODCALLTYPE GetParamName(Object* self, DWORD t, DWORD n, DWORD id, DWORD pn, char* buffer, DWORD* length)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    host.Record("GetParamName", {t, n, id, pn});
    std::lock_guard<std::mutex> guard(host.lock);
    auto it = host.paramNames.find({t, n, id, pn});
    if (it == host.paramNames.end())
        return E_FAIL;
    const HRESULT result = host.MixerResult("GetParamName");
    return FAILED(result) ? result : CopyText(host.textForm, it->second, buffer, length);
}
HRESULT STDMETHODCALLTYPE SetParamValue(Object* self, DWORD t, DWORD n, DWORD id, DWORD pn, float value, DWORD trigger)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    CallExtras extras;
    extras.value = value;
    // The float travels in the extras because the argument list holds integers; a pattern can
    // therefore match the trigger but not the value.
    host.Record("SetParamValue", {t, n, id, pn, trigger}, extras);
    std::lock_guard<std::mutex> guard(host.lock);
    const HRESULT result = host.MixerResult("SetParamValue");
    // A scripted failure leaves the old value in place, so a later GetParamValue shows that the
    // write was refused.
    if (SUCCEEDED(result))
        host.paramValues[{t, n, id, pn}] = value;
    return result;
}
HRESULT STDMETHODCALLTYPE GetParamValue(Object* self, DWORD t, DWORD n, DWORD id, DWORD pn, float* value)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    host.Record("GetParamValue", {t, n, id, pn});
    std::lock_guard<std::mutex> guard(host.lock);
    auto it = host.paramValues.find({t, n, id, pn});
    if (it == host.paramValues.end())
        return E_FAIL;
    // Checked after the lookup, so a null pointer for an unknown parameter gives E_FAIL, not
    // E_POINTER.
    if (!value)
        return E_POINTER;
    *value = it->second;
    // The value has already been written, so a scripted failure reaches the caller together with a
    // filled output.
    return host.MixerResult("GetParamValue");
}
HRESULT STDMETHODCALLTYPE GetParamText(Object* self, DWORD t, DWORD n, DWORD id, DWORD pn, float value, char* buffer,
                                       DWORD* length)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    CallExtras extras;
    extras.value = value;
    host.Record("GetParamText", {t, n, id, pn}, extras);
    std::lock_guard<std::mutex> guard(host.lock);
    // The text depends on the parameter alone; the value passed in is recorded but does not select
    // a text.
    auto it = host.paramTexts.find({t, n, id, pn});
    if (it == host.paramTexts.end())
        return E_FAIL;
    const HRESULT result = host.MixerResult("GetParamText");
    return FAILED(result) ? result : CopyText(host.textForm, it->second, buffer, length);
}
HRESULT STDMETHODCALLTYPE SetParamTouch(Object* self, DWORD t, DWORD n, DWORD id, DWORD pn, BOOL touched)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    host.Record("SetParamTouch", {t, n, id, pn, static_cast<uint64_t>(touched)});
    std::lock_guard<std::mutex> guard(host.lock);
    return host.MixerResult("SetParamTouch");
}
// Shared by the write and read switches. The member pointer says which of the host's maps to
// change, and the name serves both for the record and for finding the scripted result.
HRESULT SetEnable(Object* self, const char* name, std::map<MixerKey, BOOL> FakeHost::*table, DWORD t, DWORD n, DWORD id,
                  DWORD pn, BOOL on)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    host.Record(name, {t, n, id, pn, static_cast<uint64_t>(on)});
    std::lock_guard<std::mutex> guard(host.lock);
    const HRESULT result = host.MixerResult(name);
    if (SUCCEEDED(result))
        (host.*table)[{t, n, id, pn}] = on;
    return result;
}
HRESULT GetEnable(Object* self, const char* name, std::map<MixerKey, BOOL> FakeHost::*table, DWORD t, DWORD n, DWORD id,
                  DWORD pn, BOOL* on)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    host.Record(name, {t, n, id, pn});
    std::lock_guard<std::mutex> guard(host.lock);
    if (!on)
        return E_POINTER;
    // A switch that was never set reads as FALSE and is no failure, unlike GetParamValue, which
    // gives E_FAIL for an unknown parameter.
    auto it = (host.*table).find({t, n, id, pn});
    *on = it == (host.*table).end() ? FALSE : it->second;
    return host.MixerResult(name);
}
HRESULT STDMETHODCALLTYPE SetWriteEnable(Object* self, DWORD t, DWORD n, DWORD id, DWORD pn, BOOL on)
{
    return SetEnable(self, "SetWriteEnable", &FakeHost::writeEnables, t, n, id, pn, on);
}
HRESULT STDMETHODCALLTYPE GetWriteEnable(Object* self, DWORD t, DWORD n, DWORD id, DWORD pn, BOOL* on)
{
    return GetEnable(self, "GetWriteEnable", &FakeHost::writeEnables, t, n, id, pn, on);
}
HRESULT STDMETHODCALLTYPE SetReadEnable(Object* self, DWORD t, DWORD n, DWORD id, DWORD pn, BOOL on)
{
    return SetEnable(self, "SetReadEnable", &FakeHost::readEnables, t, n, id, pn, on);
}
HRESULT STDMETHODCALLTYPE GetReadEnable(Object* self, DWORD t, DWORD n, DWORD id, DWORD pn, BOOL* on)
{
    return GetEnable(self, "GetReadEnable", &FakeHost::readEnables, t, n, id, pn, on);
}

// ---- MIDI output ----
HRESULT STDMETHODCALLTYPE SendShortMsg(Object* self, void* sender, DWORD message)
{
    const HostWork work;
    CallExtras extras;
    extras.sender = sender;
    HostOf(self).Record("SendShortMsg", {message}, extras);
    // Short and long messages draw on the same send counter, so a refusal by number counts both
    // kinds together.
    return HostOf(self).AnswerSend();
}
HRESULT STDMETHODCALLTYPE SendLongMsg(Object* self, void* sender, DWORD count, BYTE* bytes)
{
    const HostWork work;
    CallExtras extras;
    extras.sender = sender;
    extras.bytes = bytes;
    extras.byteCount = count;
    HostOf(self).Record("SendLongMsg", {count}, extras);
    return HostOf(self).AnswerSend();
}

// ---- Transport ----
HRESULT STDMETHODCALLTYPE SetTransportFlag(Object* self, DWORD flag, BOOL on)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    host.Record("SetTransportFlag", {flag, static_cast<uint64_t>(on)});
    std::lock_guard<std::mutex> guard(host.lock);
    // The flag changes only when the scripted result is a success, so a refused request can be
    // told from an accepted one by reading the flag back.
    if (SUCCEEDED(host.setTransportFlagResult))
        host.transportFlags[flag] = on;
    return host.setTransportFlagResult;
}
HRESULT STDMETHODCALLTYPE GetTransportFlag(Object* self, DWORD flag, BOOL* on)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    host.Record("GetTransportFlag", {flag});
    std::lock_guard<std::mutex> guard(host.lock);
    if (!on)
        return E_POINTER;
    *on = host.transportFlags[flag];
    // Looked up after the output is written: a flag with a scripted failure still delivers its
    // value, and a flag without a scripted result gives S_OK.
    auto result = host.getTransportFlagResults.find(flag);
    return result == host.getTransportFlagResults.end() ? S_OK : result->second;
}
HRESULT STDMETHODCALLTYPE SetTimeMark(Object* self, DWORD mark, BYTE* time)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    CallExtras extras;
    extras.bytes = time;
    // A time is 16 bytes. A null pointer is still recorded, without bytes, before E_POINTER is
    // returned.
    extras.byteCount = 16;
    host.Record("SetTimeMark", {mark}, extras);
    std::lock_guard<std::mutex> guard(host.lock);
    if (!time)
        return E_POINTER;
    if (SUCCEEDED(host.setTimeMarkResult))
        std::memcpy(host.timeMarks[mark].data(), time, 16);
    return host.setTimeMarkResult;
}
HRESULT STDMETHODCALLTYPE GetTimeMark(Object* self, DWORD mark, BYTE* time)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    CallExtras extras;
    extras.bytes = time;  // the format the caller set
    extras.byteCount = 16;
    host.Record("GetTimeMark", {mark}, extras);
    DWORD delay;
    {
        // The delay is read under the lock but slept without it, so other threads can go on
        // calling the host while this one waits.
        std::lock_guard<std::mutex> guard(host.lock);
        delay = host.getTimeMarkDelayMs;
    }
    if (delay)
        Sleep(delay);
    std::lock_guard<std::mutex> guard(host.lock);
    if (!time)
        return E_POINTER;
    auto it = host.timeMarks.find(mark);
    // The caller's first eight bytes stay as they were. For a mark that was never set the buffer
    // is not touched at all, yet the scripted result is still returned.
    if (it != host.timeMarks.end())
        std::memcpy(time + 8, it->second.data() + 8, 8);  // the host fills the value only
    return host.getTimeMarkResult;
}

// ---- Refresh ----
HRESULT STDMETHODCALLTYPE RequestRefresh(Object* self, DWORD cookie)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    host.Record("RequestRefresh", {cookie});
    std::lock_guard<std::mutex> guard(host.lock);
    // A refused request is recorded as a call but not queued for TakeRefreshRequests.
    if (SUCCEEDED(host.requestRefreshResult))
        host.RecordRefreshRequest(cookie);
    return host.requestRefreshResult;
}
HRESULT STDMETHODCALLTYPE RefreshSlot6(Object* self, DWORD value)
{
    const HostWork work;
    HostOf(self).Record("RefreshSlot6", {value});
    return S_OK;
}

// ---- Identity ----
HRESULT STDMETHODCALLTYPE RegisterSurface(Object* self, void* surface, DWORD* surfaceId)
{
    const HostWork work;
    FakeHost& host = HostOf(self);
    CallExtras extras;
    extras.sender = surface;
    host.Record("RegisterSurface", {}, extras);
    // The id is written only on success and when the caller gave somewhere to put it; a null
    // pointer does not change the result.
    if (surfaceId && SUCCEEDED(host.registerSurfaceResult))
        *surfaceId = host.surfaceIdToAssign;
    return host.registerSurfaceResult;
}
HRESULT STDMETHODCALLTYPE QueryCapability(Object* self, DWORD capability)
{
    const HostWork work;
    HostOf(self).Record("QueryCapability", {capability});
    return HostOf(self).queryCapabilityResult;
}

// ---- Interface 10 ----
HRESULT STDMETHODCALLTYPE GetHostValue(Object* self, DWORD* value)
{
    const HostWork work;
    HostOf(self).Record("GetHostValue", {});
    if (value)
        *value = HostOf(self).hostValueToGive;
    return S_OK;
}

// ---- Surface focus ----
HRESULT STDMETHODCALLTYPE NotifyBankChanged(Object* self, DWORD surfaceId)
{
    const HostWork work;
    HostOf(self).Record("NotifyBankChanged", {surfaceId});
    return HostOf(self).notifyBankChangedResult;
}

// Builds one slot table: IUnknown at 0 to 2, the named methods at their
// slots, every other slot records an unexpected call.
using SlotTable = std::array<void*, kSlots>;

// Expands the numbers 0 to 15 into one UnexpectedSlot function each. A slot receives no number at
// run time, so each needs its own function to report which one was called.
template <int... Is>
SlotTable UnexpectedTable(std::integer_sequence<int, Is...>)
{
    return SlotTable{reinterpret_cast<void*>(&UnexpectedSlot<Is>)...};
}

// Later steps overwrite earlier ones: first every slot reports an unexpected call, then 0 to 2
// become the IUnknown methods, then the listed methods take their places. A slot left out of the
// list thus shows up in UnexpectedSlots instead of crashing the test.
SlotTable MakeTable(std::initializer_list<std::pair<int, void*>> methods)
{
    SlotTable table = UnexpectedTable(std::make_integer_sequence<int, kSlots>());
    table[0] = reinterpret_cast<void*>(&QueryInterfaceSlot);
    table[1] = reinterpret_cast<void*>(&AddRefSlot);
    table[2] = reinterpret_cast<void*>(&ReleaseSlot);
    for (const auto& method : methods)
        table[method.first] = method.second;
    return table;
}

// Drops the function's type so that methods with different signatures fit one list. The compiler
// then no longer checks them, so each signature and slot must agree with what the caller expects.
template <class F>
std::pair<int, void*> At(int slot, F function)
{
    return {slot, reinterpret_cast<void*>(function)};
}

// Built on first use and shared by all hosts; the tables last until the program ends, since the
// objects point into them. The row is the Iface value: the sixth row, index 5, is Interface6 and
// has no methods of its own.
const std::array<SlotTable, IfaceCount>& Tables()
{
    static const std::array<SlotTable, IfaceCount> tables = {
        MakeTable({At(5, &RunCommand)}),
        MakeTable({At(3, &GetStripCount), At(4, &GetStripName), At(6, &GetParamName), At(7, &SetParamValue),
                   At(8, &GetParamValue), At(9, &GetParamText), At(10, &SetParamTouch), At(11, &SetWriteEnable),
                   At(12, &GetWriteEnable)}),
        MakeTable({At(14, &SetReadEnable), At(15, &GetReadEnable)}),
        MakeTable({At(3, &SendShortMsg), At(4, &SendLongMsg)}),
        MakeTable({At(3, &SetTransportFlag), At(4, &GetTransportFlag), At(5, &SetTimeMark), At(6, &GetTimeMark)}),
        MakeTable({}),
        MakeTable({At(5, &RequestRefresh), At(6, &RefreshSlot6)}),
        MakeTable({}),
        MakeTable({At(3, &RegisterSurface), At(6, &QueryCapability)}),
        MakeTable({At(7, &GetHostValue)}),
        MakeTable({At(8, &NotifyBankChanged)}),
        MakeTable({}),
    };
    return tables;
}

}  // namespace

const char* IfaceName(Iface which) { return kIfaceNames[which]; }

IID IfaceId(Iface which)
{
    IID iid;
    wchar_t text[40];
    // The -1 converts the terminator too. An identifier in braces has 38 characters, so 39 are
    // written and 40 are enough.
    MultiByteToWideChar(CP_ACP, 0, kIfaceIds[which], -1, text, 40);
    IIDFromString(text, &iid);
    return iid;
}

FakeHost::FakeHost()
{
    for (int i = 0; i < IfaceCount; ++i) {
        // The table pointer comes first because a COM caller reads the method table from the start
        // of the object. The object also points back to this host, so the host must not move while
        // its interfaces are in use.
        m_objects[i] = Object{Tables()[i].data(), this, static_cast<Iface>(i)};
        m_queryResult[i] = S_OK;
    }
}

FakeHost::~FakeHost() = default;

HRESULT FakeHost::QueryInterface(REFIID iid, void** object)
{
    const HostWork work;
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Asking for IUnknown gives the host itself, counted in m_ownRefs and not recorded as a call.
    if (IsEqualIID(iid, IID_IUnknown)) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    for (int i = 0; i < IfaceCount; ++i) {
        if (!IsEqualIID(iid, IfaceId(static_cast<Iface>(i))))
            continue;
        // The test can script each interface to be refused. The request is recorded either way,
        // with the interface's index as its argument; an identifier that is not in the table is
        // not recorded.
        const HRESULT result = m_queryResult[i];
        Record("QueryInterface", {static_cast<uint64_t>(i)});
        if (FAILED(result))
            return result;
        // Reports success with a null pointer and adds no reference, so the caller has nothing to
        // release.
        if (m_answersNull[i])
            return S_OK;
        *object = &m_objects[i];
        AddRefIface(static_cast<Iface>(i));
        return result;
    }
    return E_NOINTERFACE;
}

// The counts are kept for the return values; reaching zero deletes nothing.
ULONG FakeHost::AddRef() { return static_cast<ULONG>(++m_ownRefs); }
ULONG FakeHost::Release() { return static_cast<ULONG>(--m_ownRefs); }  // owned by the test

ULONG FakeHost::AddRefIface(Iface which) { return static_cast<ULONG>(++m_refs[which]); }

// Going below zero is reported as slot 2 of the interface, for example "Mixer.2". The count stays
// negative, so the returned ULONG wraps: -1 becomes 4294967295.
ULONG FakeHost::ReleaseIface(Iface which)
{
    const HostWork work;
    const LONG left = --m_refs[which];
    if (left < 0)
        RecordUnexpected(which, 2);  // released more often than handed out
    return static_cast<ULONG>(left);
}

// Adds no reference, so a caller that releases this pointer must first call AddRef on it.
void* FakeHost::InterfacePointer(Iface which) { return &m_objects[which]; }

// Leaves out the references on the host itself. An interface released too often contributes a
// negative number and can offset a leak elsewhere, so UnexpectedSlots should be checked as well.
LONG FakeHost::TotalOutstandingRefs() const
{
    LONG total = 0;
    for (const auto& refs : m_refs)
        total += refs;
    return total;
}

void FakeHost::Record(const char* name, std::initializer_list<uint64_t> args, const CallExtras& extras)
{
    // The benchmarks time every call: a call is made up only where it is
    // kept or shown, and copied only when it is both.
    if (m_counting) {
        {
            // The lock covers the counters alone and is dropped before onCall, which may call the
            // host again. One call raises every pattern that it matches.
            std::lock_guard<std::mutex> guard(lock);
            for (CountedPattern& counted : m_counted)
                counted.count += Matches(counted.pattern, name, args);
        }
        if (onCall)
            onCall(MakeCall(name, args, extras));
        return;
    }
    Call call = MakeCall(name, args, extras);
    // With no listener the call is moved into the list. Otherwise a copy is stored and the
    // original goes to the listener, after the lock is released.
    if (!onCall) {
        std::lock_guard<std::mutex> guard(lock);
        m_calls.push_back(std::move(call));
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        m_calls.push_back(call);
    }
    onCall(call);
}

// Replaces earlier patterns and starts them at 0. From then on Record adds nothing to the call
// list, so Calls and the functions built on it no longer see new calls.
void FakeHost::CountCalls(std::vector<CallPattern> patterns)
{
    std::lock_guard<std::mutex> guard(lock);
    m_counted.clear();
    for (CallPattern& pattern : patterns)
        m_counted.push_back({std::move(pattern), 0});
    m_counting = true;
}

// Finds the pattern by its exact name and arguments, not by prefix: one registered with {1, 2}
// must be asked for with {1, 2}. A result of -1 means that no such pattern was registered, while 0
// means that it was never matched.
int FakeHost::Counted(const std::string& name, const std::vector<uint64_t>& args) const
{
    std::lock_guard<std::mutex> guard(lock);
    for (const CountedPattern& counted : m_counted)
        if (counted.pattern.name == name && counted.pattern.args == args)
            return counted.count;
    return -1;
}

// Takes no lock: RequestRefresh already holds it, and locking again would deadlock.
void FakeHost::RecordRefreshRequest(DWORD cookie) { m_refreshRequests.push_back(cookie); }

std::vector<DWORD> FakeHost::TakeRefreshRequests()
{
    std::lock_guard<std::mutex> guard(lock);
    std::vector<DWORD> cookies;
    // The swap empties the queue under the lock, so a cookie added meanwhile by another thread is
    // returned by this call or the next, never lost.
    cookies.swap(m_refreshRequests);
    return cookies;
}

void FakeHost::RecordUnexpected(Iface which, int slot)
{
    std::lock_guard<std::mutex> guard(lock);
    m_unexpected.push_back(std::string(kIfaceNames[which]) + "." + std::to_string(slot));
}

std::vector<Call> FakeHost::Calls() const
{
    std::lock_guard<std::mutex> guard(lock);
    return m_calls;
}

std::vector<Call> FakeHost::CallsNamed(const std::string& name) const
{
    std::vector<Call> found;
    // Works on the copy that Calls returns, so the lock is not held during the search.
    for (const Call& call : Calls())
        if (call.name == name)
            found.push_back(call);
    return found;
}

std::vector<DWORD> FakeHost::ShortMsgs() const
{
    std::vector<DWORD> messages;
    for (const Call& call : CallsNamed("SendShortMsg"))
        messages.push_back(static_cast<DWORD>(call.args[0]));
    return messages;
}

std::vector<std::vector<BYTE>> FakeHost::LongMsgs() const
{
    std::vector<std::vector<BYTE>> messages;
    for (const Call& call : CallsNamed("SendLongMsg"))
        messages.push_back(call.bytes);
    return messages;
}

// Numbers go on from the strips already there, because the loop advances the stored count itself.
// With 2 strips present, a count of 3 adds strips 2, 3 and 4 and leaves the total at 5.
void FakeHost::AddStrips(DWORD stripType, DWORD count, float trackSwitch)
{
    std::lock_guard<std::mutex> guard(lock);
    DWORD& strips = stripCounts[stripType];
    for (DWORD i = 0; i < count; ++i, ++strips)
        paramValues[{stripType, strips, 13, 0}] = trackSwitch;
}

// A result scripted for one call name takes precedence over paramResult, the general one. The
// caller must hold the lock.
HRESULT FakeHost::MixerResult(const char* name) const
{
    auto it = callResults.find(name);
    return it == callResults.end() ? paramResult : it->second;
}

// Patterns stay registered and start again from 0, and the numbering of sends restarts too.
// Refresh requests, unexpected slots and reference counts are kept.
void FakeHost::ClearCalls()
{
    std::lock_guard<std::mutex> guard(lock);
    m_calls.clear();
    for (CountedPattern& counted : m_counted)
        counted.count = 0;
    m_sends = 0;
}

// Sends are numbered from 1, so a refuseSendNumber of 0 refuses none. With 3, the third send since
// the last ClearCalls gets refusedSendResult, and the fourth gets sendResult again.
HRESULT FakeHost::AnswerSend()
{
    const int number = ++m_sends;
    return refuseSendNumber != 0 && number == refuseSendNumber ? refusedSendResult : sendResult;
}

std::vector<std::string> FakeHost::UnexpectedSlots() const
{
    std::lock_guard<std::mutex> guard(lock);
    return m_unexpected;
}

}  // namespace fakehost
