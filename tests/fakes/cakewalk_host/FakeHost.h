#pragma once
// A fake Cakewalk host. It answers the host's twelve interface identifiers
// (each switchable: absent, failing code, positive code), counts the
// references it hands out per interface so a test can assert that all were
// given back, and records in order what the plug-in does to it. For a
// benchmark it can count the calls that match a few patterns in place of
// the record, so that its own bookkeeping costs next to nothing.
//
// Its interface objects are built as raw tables of functions indexed by slot
// number, independent of the plug-in's own declarations, so a method that the
// plug-in declares at the wrong position reaches the wrong slot here and
// shows up as an unexpected call.
#include <windows.h>
#include <unknwn.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace fakehost {

// The host's interfaces in the order the surface asks for them at connect.
enum Iface {
    Commands,
    Mixer,
    MixerExt,
    MidiOut,
    Transport,
    Interface6,
    Refresh,
    Interface8,
    Identity,
    Interface10,
    SurfaceFocus,
    Interface12,
    IfaceCount
};

const char* IfaceName(Iface which);
IID IfaceId(Iface which);

// One call the plug-in made on a host interface.
struct Call {
    std::string name;
    std::vector<uint64_t> args;    // integer arguments in order
    float value = 0.0f;            // float argument, where the method has one
    std::vector<BYTE> bytes;       // long MIDI message bytes
    const void* sender = nullptr;  // the surface passed with MIDI output
    DWORD thread = 0;              // the thread that made the call
};

using MixerKey = std::tuple<DWORD, DWORD, DWORD, DWORD>;  // strip type, number, param id, param number

// Calls to count: a call matches by its name and its leading integer
// arguments, as many as the pattern gives.
struct CallPattern {
    std::string name;
    std::vector<uint64_t> args;
};

// What a call carries beside its name and integer arguments.
struct CallExtras {
    float value = 0.0f;
    const BYTE* bytes = nullptr;  // copied at once into a kept call
    DWORD byteCount = 0;
    const void* sender = nullptr;
};

class FakeHost : public IUnknown {
public:
    FakeHost();
    virtual ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // What a query for an interface answers: S_OK with the interface by
    // default; a failing code answers null; a positive code hands out the
    // interface with that code.
    void SetQueryResult(Iface which, HRESULT result) { m_queryResult[which] = result; }
    void SetAbsent(Iface which) { m_queryResult[which] = E_NOINTERFACE; }
    // A misbehaving host: the query answers S_OK but hands out no interface.
    void SetAnswersNull(Iface which) { m_answersNull[which] = true; }

    // References handed out and not yet given back, per interface.
    LONG OutstandingRefs(Iface which) const { return m_refs[which]; }
    LONG TotalOutstandingRefs() const;

    // ---- Recorded calls -------------------------------------------------
    std::vector<Call> Calls() const;
    std::vector<Call> CallsNamed(const std::string& name) const;
    std::vector<DWORD> ShortMsgs() const;
    std::vector<std::vector<BYTE>> LongMsgs() const;
    void ClearCalls();
    // The cookies of the refresh requests received since the last take, in
    // order, and forgets them; ClearCalls leaves them. The host answers each
    // with a refresh that carries the cookie.
    std::vector<DWORD> TakeRefreshRequests();

    // ---- Counted calls, in place of the record -----------------------------
    // From now on the host keeps no call: it counts those that match each
    // pattern (a call may match several), and the onCall hook still sees
    // every call. ClearCalls sets the counts to 0. Set while no call is
    // under way.
    void CountCalls(std::vector<CallPattern> patterns);
    bool CountsCalls() const { return m_counting; }
    // The calls that matched the pattern with this name and these arguments
    // since the counts were last cleared; -1 when no such pattern is counted.
    int Counted(const std::string& name, const std::vector<uint64_t>& args) const;

    // Adds count strips of a type, each with its parameter 13 (on tracks, the
    // switch between two sets of parameter ids) at trackSwitch: without that
    // value the host fails the read, and a track's parameters are not there.
    void AddStrips(DWORD stripType, DWORD count, float trackSwitch = 0.0f);
    // The result of a mixer call by name; under `lock`.
    HRESULT MixerResult(const char* name) const;
    // Calls that reached a slot the host does not define, as "Iface.slot".
    std::vector<std::string> UnexpectedSlots() const;

    // ---- Behaviour a test can set ----------------------------------------
    HRESULT registerSurfaceResult = S_OK;
    DWORD surfaceIdToAssign = 0x5151;
    DWORD hostValueToGive = 0xABCD;
    HRESULT requestRefreshResult = S_OK;
    HRESULT sendResult = S_OK;
    // The send with this number (short and long sends counted together from
    // 1, anew after ClearCalls) is refused with refusedSendResult and still
    // recorded; 0 refuses none.
    int refuseSendNumber = 0;
    HRESULT refusedSendResult = E_FAIL;
    HRESULT runCommandResult = S_OK;
    HRESULT notifyBankChangedResult = S_OK;
    HRESULT queryCapabilityResult = S_OK;
    std::map<DWORD, DWORD> stripCounts;  // by strip type
    std::map<std::pair<DWORD, DWORD>, std::string> stripNames;
    std::map<MixerKey, float> paramValues;  // GetParamValue / SetParamValue
    std::map<MixerKey, std::string> paramNames;
    std::map<MixerKey, std::string> paramTexts;
    std::map<MixerKey, BOOL> writeEnables;
    std::map<MixerKey, BOOL> readEnables;
    HRESULT paramResult = S_OK;  // result of every mixer call without its own below
    // The result of one mixer call by its name ("SetParamTouch" refuses the
    // touch); a failing GetParamValue still writes the value it holds.
    std::map<std::string, HRESULT> callResults;
    // How the host writes names and texts into the caller's buffer.
    enum class TextForm {
        Terminated,    // the text and a zero, cut to the buffer
        Unterminated,  // the text's characters only, cut to the buffer; the rest untouched
        FillsBuffer,   // every byte of the buffer: the text, then '#'; no zero; length 1000
    };
    TextForm textForm = TextForm::Terminated;
    std::map<DWORD, BOOL> transportFlags;
    std::map<DWORD, std::array<BYTE, 16>> timeMarks;
    // Results of the transport calls. A failing call stores nothing; a
    // failing read still writes what the host holds, so a caller that uses
    // the value of a failed read is caught.
    HRESULT setTransportFlagResult = S_OK;
    std::map<DWORD, HRESULT> getTransportFlagResults;  // by flag; S_OK for a flag not listed
    HRESULT setTimeMarkResult = S_OK;
    HRESULT getTimeMarkResult = S_OK;
    // How long GetTimeMark takes, so that a caller's step of the time stays
    // under way for a while.
    DWORD getTimeMarkDelayMs = 0;
    // Called with every call once it is recorded, on the thread that made it,
    // before the host answers; set and cleared while no call is under way.
    std::function<void(const Call&)> onCall;

    // Used by the slot functions: records the call, or counts it.
    void Record(const char* name, std::initializer_list<uint64_t> args, const CallExtras& extras = {});
    void RecordRefreshRequest(DWORD cookie);  // under `lock`
    void RecordUnexpected(Iface which, int slot);
    void* InterfacePointer(Iface which);
    ULONG AddRefIface(Iface which);
    ULONG ReleaseIface(Iface which);
    // Counts one send and answers it.
    HRESULT AnswerSend();

    mutable std::mutex lock;  // guards the behaviour maps, the records and the counts

    // One interface object: a slot table and the host behind it.
    struct Object {
        void* const* vtable;
        FakeHost* host;
        Iface which;
    };

private:
    std::array<Object, IfaceCount> m_objects;
    std::array<HRESULT, IfaceCount> m_queryResult;
    std::array<bool, IfaceCount> m_answersNull{};
    std::array<std::atomic<LONG>, IfaceCount> m_refs{};
    std::atomic<LONG> m_ownRefs{1};
    std::atomic<int> m_sends{0};
    std::vector<Call> m_calls;
    struct CountedPattern {
        CallPattern pattern;
        int count = 0;
    };
    bool m_counting = false;
    std::vector<CountedPattern> m_counted;
    std::vector<DWORD> m_refreshRequests;
    std::vector<std::string> m_unexpected;
};

}  // namespace fakehost
