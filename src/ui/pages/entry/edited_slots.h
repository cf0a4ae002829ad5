#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kerovane::ui {

// The bookkeeping an entry sheet keeps over its slots (a grade cell, a
// pupil's conduct row): what was stored, what is shown now, whether the two
// differ, and when each slot was last typed in. Edits are numbered, so that
// what was typed after a save took its mark can be carried over the state
// that the save's reload brings.
template <typename Value> class EditedSlots {
public:
    struct Slot {
        Value stored;
        Value current;
        bool changed = false;
        std::uint64_t edited = 0;
    };

    // Empties every slot; the numbering of edits goes on.
    void reset(std::size_t count)
    {
        m_slots.assign(count, Slot());
        m_changed = 0;
    }

    const Slot& operator[](std::size_t i) const { return m_slots[i]; }
    std::size_t size() const { return m_slots.size(); }

    // A stored value, shown as it is.
    void store(std::size_t i, Value value)
    {
        m_slots[i].stored = value;
        m_slots[i].current = std::move(value);
    }

    // The slot's shown value, for the caller to change before `touch`.
    Value& current(std::size_t i) { return m_slots[i].current; }

    // The slot was typed in just now; `changed` says whether it now differs
    // from what is stored.
    void touch(std::size_t i, bool changed)
    {
        m_slots[i].edited = ++m_serial;
        setChanged(i, changed);
    }

    int changedCount() const { return m_changed; }
    std::uint64_t editMark() const { return m_serial; }

    // The slots of `previous` typed in after `mark` come back here: `indexOf`
    // gives the slot of this sheet that an old slot's index stands for (none
    // when its row or column is gone), `take` copies what was typed into it
    // and says whether the slot now differs from what is stored.
    template <typename IndexOf, typename Take>
    void carryAfter(const EditedSlots& previous, std::uint64_t mark, IndexOf indexOf, Take take)
    {
        m_serial = std::max(m_serial, previous.m_serial);
        for (std::size_t i = 0; i < previous.m_slots.size(); ++i) {
            const Slot& old = previous.m_slots[i];
            if (old.edited <= mark)
                continue;
            const std::optional<std::size_t> to = indexOf(i);
            if (!to)
                continue;
            Slot& target = m_slots[*to];
            const bool changed = take(old.current, target);
            target.edited = old.edited;
            setChanged(*to, changed);
        }
    }

private:
    void setChanged(std::size_t i, bool changed)
    {
        m_changed += int(changed) - int(m_slots[i].changed);
        m_slots[i].changed = changed;
    }

    std::vector<Slot> m_slots;
    int m_changed = 0;
    std::uint64_t m_serial = 0;
};

}  // namespace kerovane::ui
