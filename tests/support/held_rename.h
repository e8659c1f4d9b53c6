#pragma once

// Holds every atomic write at its rename, on the thread that writes, until the test lets go, then lets the rename
// go on or fail: for tests of what a dialog shows and refuses while its save is under way. The end of its scope
// lets go too, so a failed assertion never leaves the writing thread waiting.

#include "platform/atomic_file.h"

#include <future>

namespace velkor::test {

class HeldRename {
public:
    enum class Then { succeed, fail };

    explicit HeldRename(Then then)
        : m_fault([held = m_gate.get_future().share(), then](AtomicWriteStep step, const QString &) {
              if (step != AtomicWriteStep::rename)
                  return false;
              held.wait();
              return then == Then::fail;
          })
    {
    }
    ~HeldRename() { release(); }
    HeldRename(const HeldRename &) = delete;
    HeldRename &operator=(const HeldRename &) = delete;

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
    ScopedAtomicWriteFault m_fault; // last: it is lifted before the gate goes
};

} // namespace velkor::test
