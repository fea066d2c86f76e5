// CPlayback: a document playing its frames and colour ranges at a rate, kept to a clock that tests set.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CLayer;

// The rate a model's speed plays at: hertz, with 0, a negative rate or one that is not a number
// playing at 10 Hz, and anything above 1000 Hz at 1000 Hz.
double PlayingRate(double speed);

// The frame of a layer of count frames that stood at anchor, steps frames on (negative: back),
// wrapped at the layer's own count as the frame commands wrap it; 0 for a layer without frames.
int SteppedFrame(int anchor, int count, int64_t steps);

class CPlayback {
public:
    enum Direction { Backward = -1, Stopped = 0, Forward = 1 };
    static constexpr double kDefaultRate = 10.0;   // of a model whose rate is 0 or not a number
    static constexpr double kMaxRate = 1000.0;
    static constexpr unsigned kMinTickMs = 1;      // waits between ticks are kept within these
    static constexpr unsigned kMaxTickMs = 500;

    // Microseconds of a steady clock. Tests install a clock of their own and move it by hand.
    using Clock = std::function<int64_t()>;
    static void SetClock(Clock clock);   // null restores the steady clock
    static int64_t Now();

    // Plays the layers one way at rate hertz from the frames they stand at. Colour ranges start
    // from the model's colours; a change of direction while playing keeps them turning.
    void Start(const std::vector<CLayer*>& layers, Direction direction, double rate);
    // Stops where the frames are; every layer draws its model's colours again. True when some
    // layer was drawing turned colours, so that the views are to be repainted.
    bool Stop(const std::vector<CLayer*>& layers);
    // Plays on from the frames the layers stand at now, at rate: after a frame command, Goto
    // Frame or a change of the rate.
    void Restart(const std::vector<CLayer*>& layers, double rate);

    // Moves every layer to the frame the clock says and sets how far its colour ranges have
    // turned. A late tick lands on the clock's frame, not on the next in turn.
    struct CChange {
        bool frames = false;    // some layer's frame moved
        bool colours = false;   // some layer's drawn colours changed
    };
    CChange Advance(const std::vector<CLayer*>& layers);
    // Milliseconds from now to the next frame step or colour step of the layers, within
    // kMinTickMs and kMaxTickMs.
    unsigned UntilNextChange(const std::vector<CLayer*>& layers) const;

    bool IsPlaying() const { return m_direction != Stopped; }
    Direction GetDirection() const { return m_direction; }
    double GetRate() const { return m_dRate; }

private:
    // Whole frames played since m_nFrameStart, counted with a hair of slack so that a clock
    // standing exactly on a frame's time shows that frame.
    int64_t FrameSteps(int64_t now) const;
    void Anchor(const std::vector<CLayer*>& layers, int64_t now);

    Direction m_direction = Stopped;
    double m_dRate = kDefaultRate;
    int64_t m_nFrameStart = 0;    // when the anchors were taken
    int64_t m_nCycleStart = 0;    // when the colour ranges began to turn
    std::vector<std::pair<CLayer*, int>> m_anchors;   // each layer's frame at m_nFrameStart
};
