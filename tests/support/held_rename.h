#pragma once

// Holds every atomic write at its rename (or only the writes of `onlyTarget`), on the thread that writes, until the
// test lets go, then lets the rename go on or fail: for tests of what a dialog shows and refuses while its save is
// under way, or of a slow disk that holds one file's writes while others land. The end of its scope lets go too, so
// a failed assertion never leaves the writing thread waiting.

#include "platform/atomic_file.h"

#include <atomic>
#include <future>

namespace velkor::test {

class HeldRename {
public:
    enum class Then { succeed, fail };

    explicit HeldRename(Then then, QString onlyTarget = {})
        : m_fault([held = m_gate.get_future().share(), then, only = std::move(onlyTarget),
                   this](AtomicWriteStep step, const QString &target) {
              if (step != AtomicWriteStep::rename || (!only.isEmpty() && target != only))
                  return false;
              ++m_heldWrites;
              held.wait();
              return then == Then::fail;
          })
    {
    }
    ~HeldRename() { release(); }
    HeldRename(const HeldRename &) = delete;
    HeldRename &operator=(const HeldRename &) = delete;

    // How many writes have come to their rename and been held.
    int heldWrites() const { return m_heldWrites; }

    void release()
    {
        if (!m_released) {
            m_released = true;
            m_gate.set_value();
        }
    }

private:
    std::promise<void> m_gate;
    bool m_released = false;
    std::atomic<int> m_heldWrites = 0;
    ScopedAtomicWriteFault m_fault; // last: it is lifted before the gate goes
};

} // namespace velkor::test
