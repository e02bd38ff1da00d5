// A fixed ring of slots of one pointer or handle type with an empty marker, a cursor (the next
// slot to try) and a count. Placing steps the cursor to the next empty slot, stores there and
// moves the cursor one further; when every slot is used nothing is placed and the owner decides
// what to reuse (the oldest entry is the one at the cursor).
#pragma once

#include <cstddef>

template <typename T, size_t N> class FifoFixedSizeArray {
public:
    explicit FifoFixedSizeArray(T empty) : m_Empty(empty) { Clear(); }

    void Clear() {
        for (T& slot : m_Slots) slot = m_Empty;
        m_Head = 0;
        m_Count = 0;
    }
    bool IsFull() const { return m_Count == N; }
    size_t Count() const { return m_Count; }
    size_t Head() const { return m_Head; }
    static constexpr size_t Capacity() { return N; }
    const T& At(size_t slot) const { return m_Slots[slot % N]; }

    // False (nothing placed) when every slot is used.
    bool Place(T value) {
        if (m_Count == N) return false;
        while (m_Slots[m_Head] != m_Empty) m_Head = (m_Head + 1) % N;
        m_Slots[m_Head] = value;
        m_Head = (m_Head + 1) % N;
        ++m_Count;
        return true;
    }
    // Empties one slot; gives what it held.
    T Take(size_t slot) {
        T value = m_Slots[slot % N];
        if (value != m_Empty) {
            m_Slots[slot % N] = m_Empty;
            --m_Count;
        }
        return value;
    }

private:
    T m_Slots[N];
    T m_Empty;
    size_t m_Head = 0;
    size_t m_Count = 0;
};
