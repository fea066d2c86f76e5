// CEditReach: what an edit says before it writes, so that an undo step keeps only what it can change.
#pragma once

#include <cstdint>

#include "canvas/geometry.h"

class CEditReach {
public:
    // The edit will write inside r (the target's units, pixels or cells); clipped to the target.
    virtual void Touch(const CRect& r) = 0;
    // The edit's reach is not known before it runs (a fill), or it changes the target's size:
    // the whole target.
    virtual void TouchAll() = 0;
    // The edit will write [l, r) of row y of a raster, every value of which is value now (a fill's
    // run): a recorder may keep just that.
    virtual void TouchRun(int l, int r, int y, int32_t value)
    {
        (void)value;
        Touch(CRect(l, y, r, y + 1));
    }

protected:
    ~CEditReach() = default;
};
