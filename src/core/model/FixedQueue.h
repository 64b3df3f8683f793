#pragma once
// A first-in first-out queue of at most N entries held in place: the event banners
// queue what they will show without touching the heap. A full queue refuses the new
// entry, so what is already waiting is shown in the order it happened.

#include <array>
#include <cstddef>

namespace orvane {

template <typename T, std::size_t N> class FixedQueue {
public:
    static constexpr std::size_t kCapacity = N;

    // limit: how many entries may wait at once, cut to 1..N.
    explicit FixedQueue(std::size_t limit = N) { SetLimit(limit); }

    void SetLimit(std::size_t limit) { this->limit = limit < 1 ? 1 : (limit > N ? N : limit); }
    std::size_t Limit() const { return limit; }
    std::size_t Count() const { return count; }
    bool Empty() const { return count == 0; }
    bool Full() const { return count >= limit; }

    // The slot the next entry goes into, or null when the queue is full; Commit then
    // makes it part of the queue. Lets a caller fill a large entry in place.
    T* Reserve() { return Full() ? nullptr : &entries[count]; }
    void Commit() {
        if (!Full()) {
            ++count;
        }
    }
    bool Push(const T& entry) {
        T* slot = Reserve();
        if (slot == nullptr) {
            return false;
        }
        *slot = entry;
        Commit();
        return true;
    }

    // The oldest entry; only while the queue is not empty.
    const T& Front() const { return entries[0]; }
    T& Front() { return entries[0]; }
    const T& At(std::size_t index) const { return entries[index < N ? index : N - 1]; }

    // Drops the oldest entry; the others move down one place, order kept.
    void PopFront() {
        if (count == 0) {
            return;
        }
        for (std::size_t i = 1; i < count; ++i) {
            entries[i - 1] = entries[i];
        }
        --count;
    }
    void Clear() { count = 0; }

private:
    std::array<T, N> entries{};
    std::size_t count = 0;
    std::size_t limit = N;
};

} // namespace orvane
