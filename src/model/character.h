// One pixel image: a bitmap's raster, a character of a character set, a sprite image, a brush.
#pragma once

#include <cstdint>
#include <vector>

#include "model/dataobject.h"

class CCharacter : public CDataObject {
public:
    CCharacter();
    CCharacter(const CCharacter& other);
    CCharacter& operator=(const CCharacter& other);

    // Frees the pixels and allocates w x h zeros when that is positive and within the limits.
    void Resize(int w, int h, int planes);
    // A new w x h raster that keeps the overlapping top-left part of the old one.
    void ResizeKeeping(int w, int h);
    // Values are colours 0xRRGGBB from 9 planes up, palette indexes below.
    bool HoldsColours() const { return numplanes >= 9; }
    int32_t* Row(int y) { return pixels.data() + size_t(y) * size_t(sizex); }
    const int32_t* Row(int y) const { return pixels.data() + size_t(y) * size_t(sizex); }
    int32_t Pixel(int x, int y) const { return pixels[size_t(y) * size_t(sizex) + size_t(x)]; }

    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;

    int32_t sizex = 0;      // width in pixels
    int32_t sizey = 0;      // height in pixels
    int32_t offsetx = 0;    // hot spot: a sprite is drawn with its top-left at position minus offset
    int32_t offsety = 0;
    int32_t numplanes = 8;  // bits per pixel of the values
    std::vector<int32_t> pixels;  // sizex * sizey values, row by row from the top
};
