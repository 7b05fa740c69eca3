#pragma once
// Work shared among the processor's cores: a pool of threads kept for the program's life,
// started on first use, so that work split into pieces many times a second (a redraw) does
// not pay for starting threads each time.

#include <cstddef>
#include <functional>
#include <span>

namespace plat {

class Dc;

// How many threads RunSideBySide shares jobs among, the calling thread included; 1 on a
// machine of one core.
size_t SideBySideThreads();

// Runs job(0) .. job(count - 1) side by side, the calling thread taking its share, and returns
// once every job is done. A job that throws does not stop the others; the first exception is
// thrown again once all are done. Called from within a job, or while another thread's jobs
// run, the jobs run one after another on the calling thread.
void RunSideBySide(size_t count, const std::function<void(size_t)>& job);

// The bands of dc (Dc::Bands) to draw side by side, two per thread; none when dc does not draw
// in bands, the machine has one core, or the clip box is too small to be worth sharing out.
std::span<Dc* const> BandsToShare(Dc& dc);

// Calls draw with each of dc's bands to share side by side, or with dc itself when there are
// none; draw must change nothing that the bands share.
void DrawInBands(Dc& dc, const std::function<void(Dc&)>& draw);

} // namespace plat
