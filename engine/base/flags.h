// Bit-flag words: objects, components, nodes and the editor keep their state bits in a Flags
// word over an enumeration of bit values, with one hook that is told of every change made by set.
#pragma once

// The state bits shared by objects, components and behaviour-tree nodes.
enum StateFlags : int
{
    state_inactive = 1 // receives no forwarded events (objects); set together with its object's (components)
};

// A word of bits named by the enumeration E. set_flags and clear_flags call on_change; the
// silent variants change the word without it.
template <class E, class Word = int>
class Flags
{
public:
    // Told of every change made through set_flags and clear_flags; does nothing unless overridden.
    virtual void on_change(Word mask, bool set) {}

    // Whether every bit of mask is set.
    bool has_flags(Word mask) const { return (m_flags & mask) == mask; }
    Word flags() const { return m_flags; }

    void set_flags(Word mask)
    {
        m_flags |= mask;
        on_change(mask, true);
    }
    void clear_flags(Word mask)
    {
        m_flags &= ~mask;
        on_change(mask, false);
    }
    void set_flags_silently(Word mask) { m_flags |= mask; }
    void clear_flags_silently(Word mask) { m_flags &= ~mask; }

protected:
    ~Flags() = default;

private:
    Word m_flags = 0;
};
