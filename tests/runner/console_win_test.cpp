/*
 * Runs prepareConsole() against an invented process and compares the whole list of calls it made,
 * in order. ConsoleWorld holds the answers and the log, and fake() turns them into the callbacks
 * that prepareConsole() takes. Each case sets the answers, runs the step once and reads the log.
 */
#include "runner/console_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor {
namespace {

// A process's console situation, and the calls the console step made in it.
struct ConsoleWorld {
    bool parentConsole = false;
    bool debugger = false;
    bool canAllocate = true;
    bool stderrReopens = true;
    std::vector<std::string> calls;

    // The callbacks fill ConsoleCalls by position, so their order here must follow its members.
    // They hold a pointer to this world, which must outlive them.
    ConsoleCalls fake()
    {
        return {
            [this] {
                calls.push_back("attach parent");
                return parentConsole;
            },
            [this] {
                calls.push_back("debugger?");
                return debugger;
            },
            [this] {
                calls.push_back("allocate");
                return canAllocate;
            },
            [this](std::FILE *stream) {
                // Only stderr can be made to fail; stdout always reopens.
                const bool isError = stream == stderr;
                calls.push_back(isError ? "reopen stderr" : stream == stdout ? "reopen stdout" : "reopen other");
                return isError ? stderrReopens : true;
            },
            [this](int from, int to) {
                // The source is logged by name but the target as a bare number, hence "dup2 stdout
                // to 2", where 2 is stderr's descriptor.
                calls.push_back("dup2 " + std::string(from == _fileno(stdout) ? "stdout" : "other") + " to " +
                                std::to_string(to));
            },
            [this] { calls.push_back("sync"); },
        };
    }
};

TEST(PrepareConsole, attachesToTheParentOrOpensOneOnlyUnderADebugger)
{
    using Calls = std::vector<std::string>;
    // The four flags go into the world's fields in this order. When stderr fails, stdout must
    // already be open, since it is what gets duplicated.
    struct Case {
        const char *name;
        bool parent, debugger, allocates, stderrReopens;
        Calls expected;
    };
    const Case cases[] = {
        {"parent console", true, false, true, true, Calls{"attach parent"}},
        {"parent console under a debugger", true, true, true, true, Calls{"attach parent"}},
        {"debugger without a parent", false, true, true, true,
         Calls{"attach parent", "debugger?", "allocate", "reopen stdout", "reopen stderr", "sync"}},
        {"stderr cannot be reopened", false, true, true, false,
         Calls{"attach parent", "debugger?", "allocate", "reopen stdout", "reopen stderr", "dup2 stdout to 2", "sync"}},
        {"no console can be made", false, true, false, true, Calls{"attach parent", "debugger?", "allocate"}},
        {"neither", false, false, true, true, Calls{"attach parent", "debugger?"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the log starts empty.
        ConsoleWorld world;
        world.parentConsole = c.parent;
        world.debugger = c.debugger;
        world.canAllocate = c.allocates;
        world.stderrReopens = c.stderrReopens;
        prepareConsole(world.fake());
        // Comparing whole lists also catches an extra call or a changed order.
        EXPECT_EQ(world.calls, c.expected);
    }
}

} // namespace
} // namespace velkor
