#include "midi/RefileQueue.h"

#include "midi/MidiMsg.h"

void CRefileLink::KeysChanged(CMidiMsg* msg)
{
    if (CRefileQueue* queue = m_queue.load())
        queue->Push(msg);
}

void CRefileQueue::Watch(CMidiMsg* msg) { msg->GetRefileLink().m_queue.store(this); }

// Push marks a message queued before it checks that it is watched, and
// Unwatch clears the watch before it checks the mark, so that of a push and
// an unwatch on two threads at least one sees the other: a message is never
// left queued once unwatched.
void CRefileQueue::Unwatch(CMidiMsg* msg)
{
    CRefileLink& link = msg->GetRefileLink();
    link.m_queue.store(nullptr);
    if (!link.m_queued.load())
        return;
    CCritSecLock lock(m_lock);
    if (!link.m_queued.load())
        return;
    CMidiMsg* head = m_head.load();
    if (head == msg) {
        m_head.store(link.m_next);
    } else {
        for (CMidiMsg* at = head; at != nullptr; at = at->GetRefileLink().m_next) {
            CRefileLink& before = at->GetRefileLink();
            if (before.m_next == msg) {
                before.m_next = link.m_next;
                break;
            }
        }
    }
    link.m_next = nullptr;
    link.m_queued.store(false);
}

void CRefileQueue::Push(CMidiMsg* msg)
{
    CRefileLink& link = msg->GetRefileLink();
    CCritSecLock lock(m_lock);
    if (link.m_queued.exchange(true))
        return;
    if (link.m_queue.load() != this) {
        // Unwatched meanwhile: it stays out.
        link.m_queued.store(false);
        return;
    }
    link.m_next = m_head.load();
    m_head.store(msg);
}

CMidiMsg* CRefileQueue::Take()
{
    if (m_head.load() == nullptr)
        return nullptr;
    CCritSecLock lock(m_lock);
    CMidiMsg* msg = m_head.load();
    if (msg == nullptr)
        return nullptr;
    CRefileLink& link = msg->GetRefileLink();
    m_head.store(link.m_next);
    link.m_next = nullptr;
    link.m_queued.store(false);
    return msg;
}
