// One pixel image: a bitmap's raster, a character of a character set, a sprite image, a brush.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/dataobject.h"

// The values are 32-bit (palette indexes, or colours 0xRRGGBB from 9 planes up), but they are
// stored by what they need: one byte a pixel while every value fits a byte ("compact"), four
// bytes otherwise ("wide"). A raster of 8 planes or fewer starts compact; a value that does not
// fit, set through any of the operations below, widens the storage first, so none is ever cut.
// Code that works on rows asks which storage there is and takes Row8 or Row32.
class CCharacter : public CDataObject {
public:
    CCharacter();
    CCharacter(const CCharacter& other);
    CCharacter& operator=(const CCharacter& other);

    // Frees the pixels and allocates w x h zeros when that is positive and within the limits.
    void Resize(int w, int h, int planes);
    // As Resize, but the pixels are left unset: for a decoder that writes every one of them.
    void Allocate(int w, int h, int planes);
    // A new w x h raster that keeps the overlapping top-left part of the old one.
    void ResizeKeeping(int w, int h);
    // Takes the size, planes, hot spot and pixels of other, which is left 0 x 0; this object's
    // own identity and comment stay.
    void TakeRaster(CCharacter& other);
    // Values are colours 0xRRGGBB from 9 planes up, palette indexes below.
    bool HoldsColours() const { return numplanes >= 9; }

    // Whether a value can be held in compact storage.
    static bool FitsByte(int32_t v) { return uint32_t(v) <= 0xFF; }
    bool IsCompact() const { return !m_words; }
    bool HasPixels() const { return m_bytes || m_words; }
    size_t PixelCount() const { return HasPixels() ? size_t(sizex) * size_t(sizey) : 0; }
    // Switches to four bytes a pixel, keeping every value; nothing happens when already wide.
    void Widen();

    // Rows of the storage: Row8 only while compact, Row32 only while wide.
    uint8_t* Row8(int y) { return m_bytes.get() + size_t(y) * size_t(sizex); }
    const uint8_t* Row8(int y) const { return m_bytes.get() + size_t(y) * size_t(sizex); }
    int32_t* Row32(int y) { return m_words.get() + size_t(y) * size_t(sizex); }
    const int32_t* Row32(int y) const { return m_words.get() + size_t(y) * size_t(sizex); }

    int32_t Pixel(int x, int y) const
    {
        const size_t i = size_t(y) * size_t(sizex) + size_t(x);
        return m_words ? m_words[i] : int32_t(m_bytes[i]);
    }
    void SetPixel(int x, int y, int32_t v)
    {
        const size_t i = size_t(y) * size_t(sizex) + size_t(x);
        if (!m_words && !FitsByte(v))
            Widen();
        if (m_words)
            m_words[i] = v;
        else
            m_bytes[i] = uint8_t(v);
    }
    // The sizex values of row y, whatever the storage.
    void ReadRow(int y, int32_t* values) const;
    // Sets row y from sizex values, widening first when one does not fit a byte.
    void WriteRow(int y, const int32_t* values);
    // Copies the w x h block of from at (fromX, fromY) to (toX, toY), clipped to both rasters;
    // widens first when a value that does not fit a byte comes into compact storage.
    void CopyBlock(const CCharacter& from, int fromX, int fromY, int w, int h, int toX, int toY);
    // Every pixel to v.
    void Fill(int32_t v);
    // All values row by row, and the first of them set from a list (at most PixelCount).
    std::vector<int32_t> Values() const;
    void SetValues(std::span<const int32_t> values);

    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;

    int32_t sizex = 0;      // width in pixels
    int32_t sizey = 0;      // height in pixels
    int32_t offsetx = 0;    // hot spot: a sprite is drawn with its top-left at position minus offset
    int32_t offsety = 0;
    int32_t numplanes = 8;  // bits per pixel of the values

private:
    void Make(int w, int h, int planes, bool zero);

    std::unique_ptr<uint8_t[]> m_bytes;   // compact storage, sizex * sizey, rows from the top
    std::unique_ptr<int32_t[]> m_words;   // wide storage; at most one of the two is held
};
