// A colour table of 0x00RRGGBB entries with colour ranges: palettes, and part of bitmaps and maps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/dataobject.h"
#include "model/fileformat.h"

struct CColourRange {
    int32_t first = 0;   // index of the first colour
    int32_t last = 0;    // index of the last colour
    int32_t rate = 0;    // cycling speed, in the units of the IFF colour-range chunk
    int32_t active = 0;  // flags word of that chunk; nonzero means active
    friend bool operator==(const CColourRange&, const CColourRange&) = default;
};

class CPaletteData : public CDataObject {
public:
    static constexpr uint32_t kUnsetColour = 0xFFFF00FFu;  // opaque magenta fills unused entries

    CPaletteData();
    CPaletteData(const CPaletteData& other);
    CPaletteData& operator=(const CPaletteData& other);
    ~CPaletteData() override;

    // Frees the table; count = n and at least 256 entries, all magenta. The ranges stay.
    // A count beyond the colour-table limit is refused: the table becomes 256 magenta entries, count 0.
    void SetSize(int n);
    void SetColours(int n, const uint32_t* values);
    // 256 generated colours: entry i = (47i mod 256, 123i mod 256, 197i mod 256).
    void MakeDefault();
    // Colour i, or magenta for an index outside the table.
    uint32_t ColourAt(int64_t i) const { return i >= 0 && i < capacity ? colours[i] : kUnsetColour; }

    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    HRESULT SaveFile(const CFilePath& path) override;
    HRESULT LoadFile(const CFilePath& path) override;

    std::unique_ptr<uint32_t[]> colours;  // capacity entries; none at construction
    int32_t count = 0;                     // colours in use
    int32_t capacity = 0;                  // count, but at least 256; 0 at construction
    std::vector<CColourRange> ranges;
};

// Colour cycling as the IFF painters play colour ranges: a rate of 16384 turns a range one colour
// every sixtieth of a second, and bit 1 of the flags turns it the other way. Forward, each colour
// moves up one entry and the last comes round to the first.
constexpr int64_t kCycleRateUnitsPerStep = 16384;   // rate of 60 steps a second
constexpr int64_t kCycleStepsPerSecond = 60;       // at that rate
constexpr int32_t kRangeReverse = 2;                // flag bit of a range turning downwards
// Whether a range turns when played: active, a rate above 0 and two or more of the colours in use.
bool RangeCycles(const CColourRange& range, int32_t count);
bool HasCyclingRange(const CPaletteData& palette);
// The steps a range has turned microseconds into the play (not negative); 0 when it does not turn.
int64_t CycleSteps(const CColourRange& range, int64_t microseconds);
// Microseconds from then to the range's next step, or -1 when it does not turn.
int64_t UntilNextCycleStep(const CColourRange& range, int64_t microseconds);
// out's colours and ranges become palette's, with every range that turns turned as far as it has
// microseconds into the play. Only the colours in use are turned; palette stays as it is.
void CycleColours(const CPaletteData& palette, int64_t microseconds, CPaletteData& out);

// Whether a and b hold the same colours in use and the same ranges: what a palette saves. Entries
// past the colours in use do not count, nor whether a copy holds a table where the other holds none.
bool SameColours(const CPaletteData& a, const CPaletteData& b);

bool IsPaletteFileExtension(const CFilePath& path);
// The formats a palette is loaded from and saved to, in the order their extensions are tested.
std::span<const CFileFormat<CPaletteData>> PaletteFormats();
