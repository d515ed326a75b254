#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

/** A bounded first-in first-out queue for any number of producer threads and one consumer thread,
    without locks or allocation (D. Vyukov's bounded queue: each cell carries a sequence number that
    tells producers and the consumer whose turn it is). `push` fails when the queue is full.

    Events of one producer come out in the order it pushed them; events of several producers in the
    order in which they claimed their cells. */
template <typename Event, std::size_t Capacity>
class KaBoundedEventQueue
{
    static_assert (Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");

public:
    KaBoundedEventQueue() noexcept
    {
        for (std::size_t i = 0; i < Capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    /** Any thread. False when the queue is full; the event is then not stored. */
    bool push (const Event& event) noexcept
    {
        auto position = enqueuePosition.load (std::memory_order_relaxed);
        for (;;)
        {
            auto& cell = cells[position & mask];
            const auto sequence = cell.sequence.load (std::memory_order_acquire);
            const auto difference = (std::intptr_t) sequence - (std::intptr_t) position;

            if (difference == 0)
            {
                if (enqueuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    cell.event = event;
                    cell.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false;
            }
            else
            {
                position = enqueuePosition.load (std::memory_order_relaxed);
            }
        }
    }

    /** Any thread: a mark after every event pushed so far (and any push under way), for `popBefore`. */
    [[nodiscard]] std::size_t mark() const noexcept { return enqueuePosition.load (std::memory_order_acquire); }

    /** The consumer thread only: true while an event is waiting or being pushed. */
    [[nodiscard]] bool holdsEvents() const noexcept { return mark() != dequeuePosition.load (std::memory_order_relaxed); }

    /** The consumer thread only. False when no complete event is waiting. */
    bool pop (Event& event) noexcept { return popBefore (dequeuePosition.load (std::memory_order_relaxed) + Capacity, event); }

    /** The consumer thread only: `pop`, but only events pushed before `end` was taken with `mark`, so
        a consumer that takes what producers keep adding still comes to an end. */
    bool popBefore (std::size_t end, Event& event) noexcept
    {
        const auto position = dequeuePosition.load (std::memory_order_relaxed);
        if ((std::intptr_t) (end - position) <= 0)
            return false;

        auto& cell = cells[position & mask];
        const auto sequence = cell.sequence.load (std::memory_order_acquire);

        if ((std::intptr_t) sequence - (std::intptr_t) (position + 1) != 0)
            return false;

        event = cell.event;
        dequeuePosition.store (position + 1, std::memory_order_relaxed);
        cell.sequence.store (position + Capacity, std::memory_order_release);
        return true;
    }

    static constexpr std::size_t capacity = Capacity;

private:
    static constexpr std::size_t mask = Capacity - 1;

    struct Cell
    {
        std::atomic<std::size_t> sequence{ 0 };
        Event event{};
    };

    std::array<Cell, Capacity> cells;
    alignas (64) std::atomic<std::size_t> enqueuePosition{ 0 };
    alignas (64) std::atomic<std::size_t> dequeuePosition{ 0 };
};
