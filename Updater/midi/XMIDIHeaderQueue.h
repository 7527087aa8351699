#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

// The records one port has been given, oldest first. The port's owner adds
// records; the output port's header thread releases them as the port
// finishes, so every operation takes the queue's lock. Releasing a record
// unprepares and frees it.
template <typename Header>
class XMIDIHeaderQueue {
public:
    XMIDIHeaderQueue() = default;
    ~XMIDIHeaderQueue() { ReleaseAll(); }

    XMIDIHeaderQueue(const XMIDIHeaderQueue&) = delete;
    XMIDIHeaderQueue& operator=(const XMIDIHeaderQueue&) = delete;

    // Adds at the back. When that fails (std::bad_alloc), header still owns
    // the record.
    Header* Add(std::unique_ptr<Header>&& header)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_headers.push_back(std::move(header));
        return m_headers.back().get();
    }

    // Makes a record from args, prepares it and adds it at the back. Throws
    // MemFailure when memory runs out (a prepared record is unprepared first)
    // and Failure with the system's code when preparing fails.
    template <typename MemFailure, typename Failure, typename... Args>
    Header* PrepareAndAdd(Args&&... args)
    {
        std::unique_ptr<Header> record;
        try {
            record.reset(new Header(std::forward<Args>(args)...));
        } catch (const std::bad_alloc&) {
            throw MemFailure();
        }
        const MMRESULT result = record->Prepare();
        if (result != MMSYSERR_NOERROR) {
            throw Failure(result);
        }
        try {
            return Add(std::move(record));
        } catch (const std::bad_alloc&) {
            record->Unprepare();
            throw MemFailure();
        }
    }

    // Releases one record, wherever it stands (a record the port refused).
    void Release(Header* header)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_headers.begin(); it != m_headers.end(); ++it) {
            if (it->get() == header) {
                header->Unprepare();
                m_headers.erase(it);
                return;
            }
        }
    }

    // Releases the front record if canRelease agrees; false when it did not
    // or the queue is empty.
    template <typename Condition>
    bool ReleaseFrontIf(Condition canRelease)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_headers.empty() || !canRelease(*m_headers.front())) {
            return false;
        }
        m_headers.front()->Unprepare();
        m_headers.pop_front();
        return true;
    }

    void ReleaseAll()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        while (!m_headers.empty()) {
            m_headers.front()->Unprepare();
            m_headers.pop_front();
        }
    }

    // Releases the records that mayRelease allows and forgets the rest
    // without freeing them: a port that never gave a record back may still
    // write to it, so it is leaked rather than freed under the port.
    template <typename Condition>
    void ReleaseAllOrAbandon(Condition mayRelease)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        while (!m_headers.empty()) {
            if (mayRelease(*m_headers.front())) {
                m_headers.front()->Unprepare();
            } else {
                m_headers.front().release();
            }
            m_headers.pop_front();
        }
    }

    template <typename Condition>
    bool AllOf(Condition condition) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& header : m_headers) {
            if (!condition(*header)) {
                return false;
            }
        }
        return true;
    }

private:
    mutable std::mutex m_lock;
    std::deque<std::unique_ptr<Header>> m_headers;
};
