#pragma once

// The write chain of one file for stores that are plain values: every store object on the same path, however
// many copies or fresh look-ups there are, queues its jobs on the same chain, so that a load made through one
// object waits for a save made through another and two saves land in the order they were asked.
//
// The chains live as long as the process (queued writes outlive every caller, and are run at quit like those of
// the other process-wide stores). Call from the thread that runs the event loop.

#include <QString>

namespace velkor {

class WriteChain;

// The chain of `path`; paths naming the same file through "." or ".." steps share one.
WriteChain &writeChainForFile(const QString &path);

} // namespace velkor
