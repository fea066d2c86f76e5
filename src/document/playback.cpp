// CPlayback: frames and colour ranges moved to where the clock says, and the wait to the next change.
#include "document/playback.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "layers/layer.h"
#include "model/palette.h"

namespace {

// Sets frames and colour cycling from the time elapsed on a clock, not by counting ticks, so late
// ticks add no drift. Start and Restart anchor each layer's frame to a moment, and Advance
// computes the frame from that anchor. Colour cycling has a start time of its own, which Restart
// leaves alone. UntilNextChange applies the same slack as FrameSteps, so that a tick after its
// wait finds the step due.
constexpr double kMicroseconds = 1e6;
// A frame's time computed in floating point may fall a hair short of the microsecond it is due.
constexpr double kFrameSlack = 1e-7;

// An empty function stands for the steady clock. The local static is built on first use, whatever
// the order of static initialisation.
CPlayback::Clock& InstalledClock()
{
    static CPlayback::Clock clock;
    return clock;
}

// The ranges of a layer's palette that turn, or none.
template <class Visit>
void ForEachCyclingRange(const CLayer& layer, Visit visit)
{
    const CPaletteData* palette = layer.m_pCyclePalette;
    if (!palette || !palette->colours)
        return;
    // A count beyond the capacity is cut, so ranges are judged only against entries the palette
    // has room for.
    const int32_t count = std::clamp(palette->count, 0, palette->capacity);
    for (const CColourRange& range : palette->ranges)
        if (RangeCycles(range, count))
            visit(range);
}

}  // namespace

double PlayingRate(double speed)
{
    // Infinity is caught here too and plays at the default rate, not the maximum. The result is
    // always above 0, which UntilNextChange relies on when it divides by it.
    if (!std::isfinite(speed) || speed <= 0)
        return CPlayback::kDefaultRate;
    return std::min(speed, CPlayback::kMaxRate);
}

int SteppedFrame(int anchor, int count, int64_t steps)
{
    if (count <= 0)
        return 0;
    // Taking the remainder first keeps the sum from overflowing. Remainders keep their sign:
    // anchor 1, count 4 and -7 steps give 1 - 3 = -2, then 2.
    const int64_t frame = (int64_t(anchor) + steps % count) % count;
    return int(frame < 0 ? frame + count : frame);
}

void CPlayback::SetClock(Clock clock) { InstalledClock() = std::move(clock); }

int64_t CPlayback::Now()
{
    if (const Clock& clock = InstalledClock())
        return clock();
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void CPlayback::Anchor(const std::vector<CLayer*>& layers, int64_t now)
{
    // Any part of a frame already played is dropped, so the next step is a full period away.
    m_nFrameStart = now;
    m_anchors.clear();
    for (CLayer* layer : layers)
        if (layer)
            m_anchors.emplace_back(layer, layer->m_nFrame);
}

void CPlayback::Start(const std::vector<CLayer*>& layers, Direction direction, double rate)
{
    const int64_t now = Now();
    // Must be tested before m_direction is set, or a fresh start would look like a change of
    // direction.
    if (!IsPlaying())
        m_nCycleStart = now;
    m_direction = direction;
    m_dRate = PlayingRate(rate);
    Anchor(layers, now);
}

bool CPlayback::Stop(const std::vector<CLayer*>& layers)
{
    bool turned = false;
    for (CLayer* layer : layers) {
        if (!layer)
            continue;
        if (layer->m_nCycleTime > 0)
            ForEachCyclingRange(*layer, [&](const CColourRange& range) {
                // Elapsed time alone does not count: a range that has made no step still shows the
                // model's colours. This has to be read before the time is cleared below.
                turned = turned || CycleSteps(range, layer->m_nCycleTime) != 0;
            });
        layer->m_nCycleTime = 0;
    }
    m_direction = Stopped;
    m_anchors.clear();
    return turned;
}

void CPlayback::Restart(const std::vector<CLayer*>& layers, double rate)
{
    if (!IsPlaying())
        return;
    m_dRate = PlayingRate(rate);
    Anchor(layers, Now());
}

int64_t CPlayback::FrameSteps(int64_t now) const
{
    // A clock that went back counts as no time. At 10 Hz, 250000 microseconds give 2.5, so 2
    // steps.
    const double played = double(std::max<int64_t>(now - m_nFrameStart, 0)) * m_dRate / kMicroseconds;
    return int64_t(std::floor(played + kFrameSlack));
}

CPlayback::CChange CPlayback::Advance(const std::vector<CLayer*>& layers)
{
    CChange change;
    if (!IsPlaying())
        return change;
    const int64_t now = Now();
    // A stack that changed under the play (a layer added or gone) plays on from where every
    // layer stands now; the anchors never name a layer that is no longer there.
    const size_t present = size_t(std::count_if(layers.begin(), layers.end(), [](CLayer* l) { return l != nullptr; }));
    // Anchors are only compared as pointers here, not followed, since their layers may be gone.
    const bool same = present == m_anchors.size() && std::all_of(m_anchors.begin(), m_anchors.end(), [&](const auto& a) {
        return std::find(layers.begin(), layers.end(), a.first) != layers.end();
    });
    if (!same)
        Anchor(layers, now);

    // The sign is applied after rounding down, so both directions step at the same moments.
    const int64_t steps = FrameSteps(now) * m_direction;
    for (const auto& [layer, anchor] : m_anchors) {
        // Each layer wraps at its own count: after 5 steps from 0, one of 3 frames shows 2 and one
        // of 4 shows 1.
        const int frame = SteppedFrame(anchor, layer->GetFrameCount(), steps);
        if (frame != layer->m_nFrame) {
            layer->m_nFrame = frame;
            change.frames = true;
        }
    }

    const int64_t cycle = std::max<int64_t>(now - m_nCycleStart, 0);
    for (CLayer* layer : layers) {
        if (!layer)
            continue;
        ForEachCyclingRange(*layer, [&](const CColourRange& range) {
            change.colours = change.colours || CycleSteps(range, cycle) != CycleSteps(range, layer->m_nCycleTime);
        });
        // Set only after the comparison, which needs the time last drawn.
        layer->m_nCycleTime = cycle;
    }
    return change;
}

unsigned CPlayback::UntilNextChange(const std::vector<CLayer*>& layers) const
{
    const int64_t now = Now();
    int64_t wait = int64_t(kMaxTickMs) * 1000;
    const bool stepping = std::any_of(layers.begin(), layers.end(), [](CLayer* l) { return l && l->GetFrameCount() > 1; });
    if (stepping) {
        // Due counts from m_nFrameStart. At 60 Hz the first step is due at 16667.
        const double due = std::ceil((double(FrameSteps(now) + 1) - kFrameSlack) * kMicroseconds / m_dRate);
        wait = std::min(wait, int64_t(due) - (now - m_nFrameStart));
    }
    const int64_t cycle = std::max<int64_t>(now - m_nCycleStart, 0);
    for (CLayer* layer : layers)
        if (layer)
            ForEachCyclingRange(*layer, [&](const CColourRange& range) {
                const int64_t next = UntilNextCycleStep(range, cycle);
                // A negative value means that the range has no step to wait for.
                if (next >= 0)
                    wait = std::min(wait, next);
            });
    // Rounded up so that the tick does not come early: 16667 microseconds wait 17 ms. An overdue
    // change waits kMinTickMs.
    const int64_t ms = (std::max<int64_t>(wait, 0) + 999) / 1000;
    return unsigned(std::clamp<int64_t>(ms, kMinTickMs, kMaxTickMs));
}
