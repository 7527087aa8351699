#pragma once
// A set of pointers in ascending address order that can be walked while the
// walk's own visits add and remove members, with the rules of walking a copy
// taken when the walk began: a member removed meanwhile is skipped, one
// added meanwhile is not visited, and one removed and added again is visited
// in its place. A walk allocates nothing (only adding a member may), except
// a walk begun inside another walk of the same set, which walks a real copy.
//
// The set has no lock: its owner serialises every call (the input router's
// dispatch lock), so a visit may change the set only on the walking thread.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <vector>

template <class T>
class CDispatchSet {
public:
    explicit CDispatchSet(std::pmr::memory_resource* memory = std::pmr::get_default_resource()) : m_entries(memory) {}
    CDispatchSet(const CDispatchSet&) = delete;
    CDispatchSet& operator=(const CDispatchSet&) = delete;

    // True when the item became a member; false when it was one already.
    bool Insert(T* item)
    {
        const auto at = LowerBound(item);
        if (at != m_entries.end() && at->item == item) {
            if (at->member)
                return false;
            // Removed during a walk that is still under way: back in its
            // place, and that walk visits it if it has not passed it yet.
            at->member = true;
            ++m_members;
            return true;
        }
        m_entries.insert(at, Entry{item, ++m_serial, true});
        ++m_layout;
        ++m_members;
        return true;
    }

    // True when the item was a member.
    bool Erase(T* item)
    {
        const auto at = LowerBound(item);
        if (at == m_entries.end() || at->item != item || !at->member)
            return false;
        --m_members;
        if (m_walks > 0) {
            // A walk may stand on it: keep the place until the walks end.
            at->member = false;
            m_holdsRemoved = true;
        } else {
            m_entries.erase(at);
            ++m_layout;
        }
        return true;
    }

    bool Contains(T* item) const
    {
        const auto at = LowerBound(item);
        return at != m_entries.end() && at->item == item && at->member;
    }

    bool Empty() const { return m_members == 0; }
    size_t Size() const { return m_members; }

    // Calls visit(item) for every member as described above, in ascending
    // address order.
    template <class Visit>
    void Walk(Visit&& visit)
    {
        if (m_walks > 0) {
            WalkCopy(visit);
            return;
        }
        WalkScope scope(*this);
        const uint64_t started = m_serial;
        uint32_t layout = m_layout;
        size_t i = 0;
        while (i < m_entries.size()) {
            const Entry entry = m_entries[i];
            if (entry.member && entry.since <= started) {
                visit(entry.item);
                if (m_layout != layout) {
                    // Members were added before or after this one: find
                    // the place again by address.
                    layout = m_layout;
                    i = static_cast<size_t>(UpperBound(entry.item) - m_entries.begin());
                    continue;
                }
            }
            ++i;
        }
    }

private:
    // A member removed during the outer walk keeps its entry, with the
    // insertion that made it one; added again, it would look to this walk
    // like a member it began with. Only a copy tells them apart. Input
    // reaches this only when a listener feeds input to the surface itself.
    template <class Visit>
    void WalkCopy(Visit& visit)
    {
        WalkScope scope(*this);
        std::vector<T*> members;
        members.reserve(m_members);
        for (const Entry& entry : m_entries) {
            if (entry.member)
                members.push_back(entry.item);
        }
        for (T* item : members) {
            if (Contains(item))
                visit(item);
        }
    }

    struct Entry {
        T* item;
        uint64_t since;  // the insertion that made it an entry
        bool member;     // false: removed during a walk still under way
    };

    class WalkScope {
    public:
        explicit WalkScope(CDispatchSet& set) : m_set(set) { ++m_set.m_walks; }
        ~WalkScope()
        {
            if (--m_set.m_walks == 0 && m_set.m_holdsRemoved)
                m_set.DropRemoved();
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

    private:
        CDispatchSet& m_set;
    };

    static bool Before(const Entry& entry, T* item) { return std::less<T*>()(entry.item, item); }

    using Entries = std::pmr::vector<Entry>;

    typename Entries::iterator LowerBound(T* item)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), item, Before);
    }
    typename Entries::const_iterator LowerBound(T* item) const
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), item, Before);
    }
    typename Entries::iterator UpperBound(T* item)
    {
        return std::upper_bound(m_entries.begin(), m_entries.end(), item,
                                [](T* value, const Entry& entry) { return std::less<T*>()(value, entry.item); });
    }

    void DropRemoved()
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.member; }),
                        m_entries.end());
        m_holdsRemoved = false;
        ++m_layout;
    }

    Entries m_entries;      // ascending by address; members and, during walks, removed ones
    uint64_t m_serial = 0;  // insertions so far
    uint32_t m_members = 0;
    uint32_t m_layout = 0;  // changes of where entries stand
    int m_walks = 0;
    bool m_holdsRemoved = false;
};
