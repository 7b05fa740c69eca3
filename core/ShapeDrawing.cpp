#include "core/ShapeDrawing.h"

#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Fewer shapes are drawn on the calling thread: sharing them out costs more than it saves.
constexpr size_t kMinimumShapesForBands = 512;
// A shorter run of shapes that draw side by side, between shapes drawn alone, is drawn in turn.
constexpr size_t kMinimumRunForBands = 64;
// Shapes sorted into bands by one job.
constexpr size_t kShapesPerSortingJob = 1024;

// The shapes lie scattered in memory: fetching a few ahead hides most of the wait for the
// first touch of each.
constexpr size_t kFetchAhead = 8;

void FetchAhead(std::span<CCadShape* const> shapes, size_t i) {
    if (i + kFetchAhead >= shapes.size())
        return;
    const auto* ahead = reinterpret_cast<const char*>(shapes[i + kFetchAhead]);
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + 64);
    __builtin_prefetch(ahead + 128);
    __builtin_prefetch(ahead + 192);
}

void DrawInTurn(CViewProxy& proxy, plat::Dc& dc, DrawMode mode,
                std::span<CCadShape* const> shapes) {
    for (size_t i = 0; i < shapes.size(); ++i) {
        FetchAhead(shapes, i);
        shapes[i]->Draw(proxy, dc, mode);
    }
}

// The bands a shape reaches, first to last; none when first > last. A shape that cannot be
// drawn side by side is drawn alone, in turn, on the whole device context.
struct BandReach {
    uint16_t first = 1;
    uint16_t last = 0;
    bool alone = true;
};

// The rows of each band's clip box, logical and half open.
struct BandRows {
    int top;
    int bottom;
};

BandReach ReachOf(CViewProxy& proxy, const CCadShape& shape, std::span<const BandRows> bands) {
    BandReach reach;
    if (!shape.DrawsSideBySide())
        return reach;
    reach.alone = false;
    // The rows Draw tests against the clip box. The drawing rectangle is worked out already,
    // so reading it changes nothing.
    const plat::PixelRect rect = shape.GetDrawPixelRect(proxy);
    for (size_t band = 0; band < bands.size(); ++band) {
        if (rect.top < bands[band].bottom && bands[band].top < rect.bottom) {
            if (reach.first > reach.last)
                reach.first = static_cast<uint16_t>(band);
            reach.last = static_cast<uint16_t>(band);
        }
    }
    return reach;
}

// Which bands each shape reaches, worked out side by side: asking a shape changes nothing.
void SortIntoBands(CViewProxy& proxy, std::span<CCadShape* const> shapes,
                   std::span<const BandRows> bands, std::vector<BandReach>& reaches) {
    reaches.assign(shapes.size(), {});
    const size_t jobs = (shapes.size() + kShapesPerSortingJob - 1) / kShapesPerSortingJob;
    plat::RunSideBySide(jobs, [&](size_t job) {
        const size_t end = std::min(shapes.size(), (job + 1) * kShapesPerSortingJob);
        for (size_t i = job * kShapesPerSortingJob; i < end; ++i) {
            FetchAhead(shapes.first(end), i);
            reaches[i] = ReachOf(proxy, *shapes[i], bands);
        }
    });
}

// Each band draws, in order, the shapes of the run that reach it.
void DrawRunInBands(CViewProxy& proxy, std::span<plat::Dc* const> bands, DrawMode mode,
                    std::span<CCadShape* const> run, std::span<const BandReach> reaches) {
    plat::RunSideBySide(bands.size(), [&](size_t band) {
        // Room kept between runs; a band drawn while another is drawn on this thread (a
        // shape drawing a page of its own) takes fresh room.
        thread_local std::vector<CCadShape*> kept;
        std::vector<CCadShape*> reaching = std::exchange(kept, {});
        reaching.clear();
        for (size_t i = 0; i < run.size(); ++i)
            if (reaches[i].first <= band && band <= reaches[i].last)
                reaching.push_back(run[i]);
        DrawInTurn(proxy, *bands[band], mode, reaching);
        kept = std::move(reaching);
    });
}

} // namespace

void DrawShapesInOrder(CViewProxy& proxy, plat::Dc& dc, DrawMode mode,
                       std::span<CCadShape* const> shapes) {
    const std::span<plat::Dc* const> bands = shapes.size() < kMinimumShapesForBands
                                                 ? std::span<plat::Dc* const>()
                                                 : plat::BandsToShare(dc);
    if (bands.empty()) {
        DrawInTurn(proxy, dc, mode, shapes);
        return;
    }
    std::vector<BandRows> rows;
    for (const plat::Dc* band : bands) {
        const plat::PixelRect clip = band->GetClipBox();
        // A band clipped away whole is reached by nothing.
        rows.push_back(clip.IsEmpty() ? BandRows{INT_MIN, INT_MIN}
                                      : BandRows{clip.top, clip.bottom});
    }
    thread_local std::vector<BandReach> kept;
    std::vector<BandReach> reaches = std::exchange(kept, {});
    SortIntoBands(proxy, shapes, rows, reaches);
    for (size_t begin = 0; begin < shapes.size();) {
        size_t end = begin;
        while (end < shapes.size() && !reaches[end].alone)
            ++end;
        const std::span<CCadShape* const> run = shapes.subspan(begin, end - begin);
        if (run.size() >= kMinimumRunForBands)
            DrawRunInBands(proxy, bands, mode, run,
                           std::span<const BandReach>(reaches).subspan(begin, run.size()));
        else
            DrawInTurn(proxy, dc, mode, run);
        if (end < shapes.size())
            shapes[end]->Draw(proxy, dc, mode);
        begin = end + 1;
    }
    kept = std::move(reaches);
}

bool DrawFoundShapesInBands(CViewProxy& proxy, plat::Dc& dc, DrawMode mode,
                            const BandSearch& search) {
    const std::span<plat::Dc* const> bands = plat::BandsToShare(dc);
    if (bands.empty())
        return false;
    // Room kept between redraws.
    thread_local std::vector<std::vector<CCadShape*>> kept;
    std::vector<std::vector<CCadShape*>> found = std::exchange(kept, {});
    found.resize(bands.size());
    std::atomic<bool> sideBySide{true};
    plat::RunSideBySide(bands.size(), [&](size_t band) {
        std::vector<CCadShape*>& shapes = found[band];
        shapes.clear();
        const plat::PixelRect clip = bands[band]->GetClipBox();
        if (clip.IsEmpty())
            return;
        search(clip, shapes);
        for (size_t i = 0; i < shapes.size() && sideBySide.load(std::memory_order_relaxed); ++i) {
            FetchAhead(shapes, i);
            if (!shapes[i]->DrawsSideBySide())
                sideBySide = false;
        }
    });
    if (sideBySide) {
        plat::RunSideBySide(
            bands.size(), [&](size_t band) { DrawInTurn(proxy, *bands[band], mode, found[band]); });
    }
    kept = std::move(found);
    return sideBySide;
}
