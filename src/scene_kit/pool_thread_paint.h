#pragma once

// Qt's raster engine hands every fill of more than about a hundred spans (an antialiased stroke or shape of many
// rows, a picture drawn turned) to the threads of the global pool and waits for them, unless the thread that paints
// is one of those threads itself. A layer of many such fills on the window thread then waits for the pool dozens of
// times a frame, and each wait costs more than the fill it shares. Painted on one thread of the pool, every fill
// is done where it starts, one after another.
//
// A fill the engine shares is cut between spans of one row, and a picture drawn turned is fetched from where each
// part starts: its edges may come out a level apart from the same fill done whole. Painted here, a layer's pixels
// are always those of the fills done whole, whatever the pool is doing.
//
// What a thread allocates stays with that thread's heap when freed, and every thread of the pool keeps its own: a
// paint that makes pictures anew on its frames (a print at each new size, a kept layer at each sway) leaves one of
// each on every pool thread it ran on, megabytes the window thread would have reused. Painted here: drawing into
// what is already there.
//
//     paintOnPoolThread([&] { drawArms(painter); });

#include <functional>

namespace velkor {

// Runs `paint` on a thread of the global pool (the calling thread itself when it is one of the pool's), ahead of
// other work waiting for one, and returns once it has run. The caller waits meanwhile, so `paint` may use the
// caller's painter and what only the window thread uses (the kept pictures of target materials): one thread paints
// at a time still.
void paintOnPoolThread(const std::function<void()> &paint);

} // namespace velkor
