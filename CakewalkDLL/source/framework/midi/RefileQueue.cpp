#include "midi/RefileQueue.h"

#include "midi/MidiMsg.h"

void CRefileLink::KeysChanged(CMidiMsg* msg)
{
    if (CRefileQueue* queue = m_queue.load())
        queue->Push(msg);
}

void CRefileQueue::Watch(CMidiMsg* msg) { msg->GetRefileLink().m_queue.store(this); }

void CRefileQueue::Unwatch(CMidiMsg* msg)
{
    CRefileLink& link = msg->GetRefileLink();
    link.m_queue.store(nullptr);
    CCritSecLock lock(m_lock);
    if (!link.m_queued)
        return;
    for (CMidiMsg** at = &m_head; *at != nullptr; at = &(*at)->GetRefileLink().m_next) {
        if (*at == msg) {
            *at = link.m_next;
            break;
        }
    }
    link.m_next = nullptr;
    link.m_queued = false;
}

void CRefileQueue::Push(CMidiMsg* msg)
{
    CRefileLink& link = msg->GetRefileLink();
    CCritSecLock lock(m_lock);
    // Checked again under the lock: a message unwatched meanwhile stays out.
    if (link.m_queued || link.m_queue.load() != this)
        return;
    link.m_next = m_head;
    link.m_queued = true;
    m_head = msg;
}

CMidiMsg* CRefileQueue::Take()
{
    CCritSecLock lock(m_lock);
    CMidiMsg* msg = m_head;
    if (msg == nullptr)
        return nullptr;
    CRefileLink& link = msg->GetRefileLink();
    m_head = link.m_next;
    link.m_next = nullptr;
    link.m_queued = false;
    return msg;
}
