#pragma once
// Shared pieces of the MIDI message and router tests: a listener that
// records what it is told, short-message words, and a fixture that owns the
// messages and listeners of a test and takes them down before the surface.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "midi/MidiMsg.h"
#include "midi/MidiMsgListener.h"
#include "SurfaceFixture.h"

// A short MIDI message word as the host passes it: status, then data bytes.
constexpr DWORD Short(DWORD status, DWORD data1 = 0, DWORD data2 = 0) { return status | (data1 << 8) | (data2 << 16); }

struct Heard {
    CMidiMsg* msg;
    DWORD value;
    DWORD maximum;
};

// Records every notification instead of running the value modes.
class RecordingListener final : public CMidiMsgListener {
public:
    RecordingListener() : CMidiMsgListener(0) {}
    ~RecordingListener()
    {
        for (CMidiMsg* msg : m_attached)
            msg->RemoveListener(this);
    }

    void Listen(CMidiMsg* msg)
    {
        ASSERT_EQ(S_OK, msg->AddListener(this));
        m_attached.push_back(msg);
    }

    HRESULT OnMidiMsg(CMidiMsg* msg, DWORD value, DWORD maximum) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_heard.push_back({msg, value, maximum});
        }
        if (onHeard)
            onHeard(msg, value);
        return S_OK;
    }

    std::vector<Heard> HeardAll()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_heard;
    }

    std::vector<DWORD> Values()
    {
        std::vector<DWORD> values;
        for (const Heard& heard : HeardAll())
            values.push_back(heard.value);
        return values;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_heard.clear();
    }

    std::function<void(CMidiMsg*, DWORD)> onHeard;

private:
    std::mutex m_lock;
    std::vector<Heard> m_heard;
    std::vector<CMidiMsg*> m_attached;
};

class MidiFixture : public SurfaceFixture {
protected:
    void TearDown() override
    {
        // Listeners leave their messages before the messages go, and both
        // before the surface (which owns the router) is released.
        listeners.clear();
        msgs.clear();
        SurfaceFixture::TearDown();
    }

    CMidiMsg* NewMsg(int kind, const std::function<void(CMidiMsg&)>& configure = nullptr)
    {
        msgs.push_back(std::make_unique<CMidiMsg>(impl));
        CMidiMsg* msg = msgs.back().get();
        EXPECT_EQ(S_OK, msg->SetType(kind));
        if (configure)
            configure(*msg);
        return msg;
    }

    RecordingListener* NewListener(CMidiMsg* msg = nullptr)
    {
        listeners.push_back(std::make_unique<RecordingListener>());
        if (msg)
            listeners.back()->Listen(msg);
        return listeners.back().get();
    }

    // Connected, with whatever connect sent forgotten.
    void ConnectQuietly()
    {
        ASSERT_EQ(S_OK, ConnectToHost());
        host.ClearCalls();
    }

    void FeedShort(const std::vector<DWORD>& input)
    {
        for (DWORD message : input)
            ASSERT_EQ(S_OK, surface->MidiInShortMsg(message));
    }

    void FeedLong(std::vector<BYTE> bytes)
    {
        ASSERT_EQ(S_OK, surface->MidiInLongMsg(static_cast<DWORD>(bytes.size()), bytes.data()));
    }

    std::vector<std::unique_ptr<CMidiMsg>> msgs;
    std::vector<std::unique_ptr<RecordingListener>> listeners;
};
