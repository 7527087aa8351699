#pragma once

// A lock that one thread takes and gives back.
class IThreadLock {
public:
    virtual ~IThreadLock() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool IsLocked() = 0;
};

// Holds an IThreadLock for its own lifetime.
class XLockHolder {
public:
    explicit XLockHolder(IThreadLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~XLockHolder() { m_lock.Unlock(); }

    XLockHolder(const XLockHolder&) = delete;
    XLockHolder& operator=(const XLockHolder&) = delete;

private:
    IThreadLock& m_lock;
};
