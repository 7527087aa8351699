#pragma once
// The input router's index of its registered messages. Every message is
// filed under one-byte keys derived from the bytes it expects; an input
// whose key no message is filed under is turned away at once, and otherwise
// offered to the messages filed in the key's bucket (its low nibble). Of
// those, the index lists apart the ones that can recognise input of each
// status, each kind of parameter change and SysEx, so that an input is
// offered only to messages that may take it: offering it to the others of
// the bucket would change nothing. Registering or unregistering a message
// updates only that message's entries.
//
// A message is filed by its configuration when it registers. When one of its
// keys changes while it is filed, it joins the index's refile queue
// (RefileQueue.h), and every registration or unregistration first files the
// messages of that queue again by their configuration then; RebuildFiling
// files every message again. The index takes its memory from a pool of its
// own, so that registering a message seldom calls the heap.
//
// No lock of its own: the router serialises every call under its dispatch
// lock. Lists may be walked while a visit registers or unregisters messages
// (DispatchSet.h).
#include <windows.h>

#include <map>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "midi/DispatchSet.h"
#include "midi/RefileQueue.h"

class CMidiMsg;

class CRouterIndex {
public:
    using MsgSet = CDispatchSet<CMidiMsg>;

    CRouterIndex();
    ~CRouterIndex();
    CRouterIndex(const CRouterIndex&) = delete;
    CRouterIndex& operator=(const CRouterIndex&) = delete;

    // True when the message was newly filed (removed). Either first files
    // again the messages whose keys changed.
    bool Add(CMidiMsg* msg);
    bool Remove(CMidiMsg* msg);
    void RebuildFiling();

    bool Contains(CMidiMsg* msg) const { return m_filings.count(msg) != 0; }
    // True when some message is filed under the key.
    bool Admits(BYTE key) const { return m_keyFilings[key] != 0; }
    bool HasControllerNumberMsgs() const { return m_controllerNumberMsgs != 0; }
    // The shortest SysEx prefix filed; 0x7FFFFFFF when there is none.
    DWORD GetMinSysexPrefixLength() const;

    // The messages of key's bucket that may recognise a short message of
    // this status, a parameter change, or a SysEx message.
    MsgSet& ShortMsgs(BYTE key, BYTE status) { return List(ShortList(key, status)); }
    MsgSet& ParamMsgs(BYTE key) { return List(ParamList(key)); }
    MsgSet& LongMsgs(BYTE key) { return List(LongList(key)); }

    // Channel pressure and pitch bend are keyed by their status alone,
    // every other short message by its status XOR its first data byte.
    static BYTE ShortKey(BYTE status, BYTE data1);
    // Controller-number messages and NRPN/RPN numbers share one key form.
    static BYTE NumberKey(DWORD channel, DWORD number);

private:
    static constexpr int kBuckets = 16;
    static constexpr int kStatuses = 256;
    static constexpr int kMaxKeys = 2;
    // Bucket-and-status lists, then one parameter and one SysEx list per bucket.
    static constexpr int kParamLists = kBuckets * kStatuses;
    static constexpr int kLongLists = kParamLists + kBuckets;
    static constexpr int kListCount = kLongLists + kBuckets;

    static int ShortList(BYTE key, BYTE status) { return (key & 0x0F) * kStatuses + status; }
    static int ParamList(BYTE key) { return kParamLists + (key & 0x0F); }
    static int LongList(BYTE key) { return kLongLists + (key & 0x0F); }
    MsgSet& List(int list) { return m_lists[list] ? *m_lists[list] : m_empty; }
    MsgSet& MakeList(int list);

    // Where one message is filed: its keys, and which lists of their buckets
    // it is in. Small, since every registered message keeps one.
    struct Filing {
        BYTE keys[kMaxKeys] = {};
        BYTE keyCount = 0;
        BYTE channel = 0;          // of the short input it recognises
        WORD shortStatuses = 0;    // bit h: it recognises short input of status (h << 4) | channel
        bool byParameter = false;  // NRPN and RPN: offered completed parameter changes
        bool bySysex = false;      // the SysEx kinds with a value: offered long input
        bool byControllerNumber = false;
        DWORD prefixLength = 0;  // 0: not filed by a SysEx prefix

        void FileUnder(BYTE key);
        // Calls visit(list) once for every list the message is in.
        template <class Visit>
        void ForEachList(Visit&& visit) const;
    };

    static WORD RecognisedStatuses(const CMidiMsg& msg);
    static Filing FilingOf(CMidiMsg* msg);
    void Enter(CMidiMsg* msg, const Filing& filing);
    void Leave(CMidiMsg* msg, const Filing& filing);
    // Files a registered message again by its configuration now.
    void Refile(CMidiMsg* msg, Filing& filing);
    void RefileChanged();

    std::pmr::unsynchronized_pool_resource m_memory;  // first: it outlives what it holds
    std::pmr::unordered_map<CMidiMsg*, Filing> m_filings{&m_memory};
    DWORD m_keyFilings[256] = {};
    // Made in m_memory when a message first enters it, and kept when it
    // empties, since a walk may be under way on it; one never made is walked
    // as m_empty.
    std::vector<MsgSet*> m_lists;
    MsgSet m_empty;
    std::pmr::map<DWORD, DWORD> m_prefixLengths{&m_memory};  // SysEx prefix length -> messages filed by one
    DWORD m_controllerNumberMsgs = 0;
    CRefileQueue m_changed;  // filed messages whose keys changed since
};
