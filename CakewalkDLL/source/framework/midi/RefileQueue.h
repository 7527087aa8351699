#pragma once
// Messages whose keys changed while a router had them filed, waiting to be
// filed again under their new keys. A message joins when one of its key
// fields is set (kind, channel, numbers, SysEx prefix), on whatever thread
// sets it and whatever locks that thread holds, since joining takes only the
// queue's own lock, for a moment, and allocates nothing: the queue is linked
// through the messages themselves. The router's index takes them one by one
// at its next registration or unregistration, under its dispatch lock, so
// that a registered message is heard under its new keys from then on.
//
// The queue's lock is taken alone: nothing is called under it.
#include <atomic>

#include "common/CritSec.h"

class CMidiMsg;
class CRefileQueue;

// A message's place in the queue of the router that has it filed.
class CRefileLink {
public:
    CRefileLink() = default;
    CRefileLink(const CRefileLink&) = delete;
    CRefileLink& operator=(const CRefileLink&) = delete;

    // Called by msg, whose link this is, when one of its keys changed: it
    // joins the queue of the router that has it filed, once until taken.
    void KeysChanged(CMidiMsg* msg);

private:
    friend class CRefileQueue;

    std::atomic<CRefileQueue*> m_queue{nullptr};  // set while a router has the message filed
    CMidiMsg* m_next = nullptr;                   // under the queue's lock
    // Changed under the queue's lock; read without it by Unwatch, so that
    // unwatching a message that is not queued takes no lock.
    std::atomic<bool> m_queued{false};
};

class CRefileQueue {
public:
    CRefileQueue() = default;
    CRefileQueue(const CRefileQueue&) = delete;
    CRefileQueue& operator=(const CRefileQueue&) = delete;

    // From Watch until Unwatch a key change of msg queues it. Under the
    // router's dispatch lock; an unwatched message is taken out of the queue.
    void Watch(CMidiMsg* msg);
    void Unwatch(CMidiMsg* msg);

    void Push(CMidiMsg* msg);
    // A queued message, taken out; null when the queue is empty. A message
    // whose keys change again after it was taken joins again.
    CMidiMsg* Take();

private:
    CCritSec m_lock;
    // Changed under the lock; read without it by Take, so that taking from an
    // empty queue, as every registration does, takes no lock.
    std::atomic<CMidiMsg*> m_head{nullptr};
};
