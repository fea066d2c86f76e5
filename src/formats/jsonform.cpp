// The JSON form of every document (.json): for scripts in any language, read and written.
#include "formats/jsonform.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "io/binaryfile.h"
#include "io/hostfile.h"
#include "model/bitmap.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/typeregistry.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kBufferSize = 4096;
constexpr int kMaxDepth = 64;  // arrays and objects inside each other; the form itself needs 6
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();

JsonCellForm g_cellForm = JsonCellForm::Objects;

constexpr DocumentKind kKinds[] = {DocumentKind::Palette, DocumentKind::Bitmap, DocumentKind::Map,
                                   DocumentKind::ObjectMap};

// --- Writing

std::string Hex(uint32_t v, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

// The byte above a colour is unused; it is kept when it is not 0.
std::string ColourText(uint32_t c) { return "#" + (c >> 24 ? Hex(c, 8) : Hex(c & 0xFFFFFF, 6)); }

// A double JSON cannot hold (infinite, not a number) is written as null.
Json NumberValue(double v) { return std::isfinite(v) ? Json(v) : Json(); }

Json PathValue(const CFilePath& path) { return Json(Narrow(path.Join())); }

Json PaletteValue(const CPaletteData& palette)
{
    Json colours = Json::array();
    const int32_t n = std::min(palette.count, palette.capacity);
    for (int32_t i = 0; i < n; ++i)
        colours.push_back(ColourText(palette.colours[i]));
    Json ranges = Json::array();
    for (const CColourRange& r : palette.ranges)
        ranges.push_back({{"first", r.first}, {"last", r.last}, {"rate", r.rate}, {"active", r.active}});
    return {{"colours", colours}, {"ranges", ranges}};
}

Json ImageValue(const CCharacter& c)
{
    Json rows = Json::array();
    const bool has = c.HasPixels();
    for (int y = 0; has && y < c.sizey; ++y) {
        Json row = Json::array();
        for (int x = 0; x < c.sizex; ++x)
            row.push_back(c.Pixel(x, y));
        rows.push_back(std::move(row));
    }
    return {{"width", has ? c.sizex : 0}, {"height", has ? c.sizey : 0}, {"planes", c.numplanes},
            {"offsetx", c.offsetx}, {"offsety", c.offsety}, {"pixels", std::move(rows)}};
}

Json CellValue(const CMapCell& c)
{
    if (g_cellForm == JsonCellForm::Arrays)
        return Json::array({c.block, c.paletteOffset, c.flags, c.attribute});
    Json cell = {{"block", c.block},
                 {"hflip", (c.flags & CMapCell::kHFlip) != 0},
                 {"vflip", (c.flags & CMapCell::kVFlip) != 0},
                 {"palette", c.paletteOffset},
                 {"priority", (c.flags & CMapCell::kPriority) != 0},
                 {"attribute", c.attribute}};
    if (c.flags & CMapCell::kTransparent)
        cell["transparent"] = true;
    const int32_t other = c.flags & ~int32_t(CMapCell::kHFlip | CMapCell::kVFlip | CMapCell::kPriority |
                                             CMapCell::kTransparent);
    if (other)
        cell["flags"] = other;
    return cell;
}

// The system by name where the registry knows it, else its GUID.
Json SystemValue(const GUID& system)
{
    const CSystemRecord* record = TypeRegistry().FindSystem(system);
    return record ? Json(record->name) : Json(GuidText(system));
}

Json Document(DocumentKind kind)
{
    return {{"schema", kJsonSchema}, {"kind", DocumentKindName(kind)}};
}

// A container of nothing but numbers, texts and truth values goes on one line; so does each row of
// a map's cells, and every other container spreads its items over lines of their own.
bool Flat(const Json& v)
{
    for (const Json& item : v)
        if (item.is_structured())
            return false;
    return true;
}

std::string Scalar(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

void Write(std::string& out, const Json& v, int depth, bool oneLine)
{
    if (!v.is_structured()) {
        out += Scalar(v);
        return;
    }
    const bool object = v.is_object();
    out += object ? "{" : "[";
    if (v.empty()) {
        out += object ? "}" : "]";
        return;
    }
    const bool inLine = oneLine || Flat(v);
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        out += first ? "" : ",";
        first = false;
        if (inLine) {
            out += out.back() == ',' ? " " : "";
        } else {
            out += "\n";
            out.append(size_t(2 * (depth + 1)), ' ');
        }
        if (object)
            out += Scalar(Json(it.key())) + ": ";
        const bool rows = object && it.key() == "cells";
        if (rows && it->is_array() && !inLine) {
            // One row of cells a line.
            out += "[";
            for (size_t r = 0; r < it->size(); ++r) {
                out += r ? ",\n" : "\n";
                out.append(size_t(2 * (depth + 2)), ' ');
                Write(out, (*it)[r], depth + 2, true);
            }
            out += it->empty() ? "]" : "\n" + std::string(size_t(2 * (depth + 1)), ' ') + "]";
        } else {
            Write(out, *it, depth + 1, inLine);
        }
    }
    if (!inLine) {
        out += "\n";
        out.append(size_t(2 * depth), ' ');
    }
    out += object ? "}" : "]";
}

HRESULT SaveJson(const Json& document, const CFilePath& path)
{
    std::string text;
    Write(text, document, 0, false);
    text += "\n";
    CBinaryFile file;
    if (HRESULT hr = file.OpenWrite(path.Join(), kBufferSize); FAILED(hr))
        return hr;
    for (size_t at = 0; at < text.size(); at += kBufferSize)
        file.WriteBlock(reinterpret_cast<const uint8_t*>(text.data()) + at,
                        int(std::min<size_t>(kBufferSize, text.size() - at)));
    return file.Close();
}

// --- Reading

// Why a file is refused, with the place in it: thrown inside a read only, and caught at its edge.
struct CRefusal {
    std::string reason;
};

[[noreturn]] void Refuse(const std::string& place, const std::string& what)
{
    throw CRefusal{(place.empty() ? std::string("the top") : place) + ": " + what};
}

std::string Describe(const Json& v)
{
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() > 24)
            s = s.substr(0, 24) + "...";
        return "the text " + Scalar(Json(s));
    }
    if (v.is_array())
        return "a list";
    if (v.is_object())
        return "an object";
    if (v.is_null())
        return "null";
    return Scalar(v);
}

// One value of the file and where it stands: "frames[0].cells[2][5].block".
class CIn {
public:
    CIn(const Json& v, std::string place) : m_v(v), m_place(std::move(place)) {}

    const Json& Value() const { return m_v; }
    const std::string& Place() const { return m_place; }

    CIn Member(const char* name) const
    {
        const Json* found = Find(name);
        if (!found)
            Refuse(m_place, "the member \"" + std::string(name) + "\" is missing");
        return CIn(*found, Child(name));
    }
    bool Has(const char* name) const { return Find(name) != nullptr; }

    std::vector<CIn> Items(size_t most = size_t(-1)) const
    {
        if (!m_v.is_array())
            Refuse(m_place, "a list is wanted, not " + Describe(m_v));
        if (m_v.size() > most)
            Refuse(m_place, "the list holds " + std::to_string(m_v.size()) + " items, more than " +
                                std::to_string(most));
        std::vector<CIn> items;
        items.reserve(m_v.size());
        for (size_t i = 0; i < m_v.size(); ++i)
            items.emplace_back(m_v[i], m_place + "[" + std::to_string(i) + "]");
        return items;
    }

    int32_t Int(int64_t low = kMinInt, int64_t high = kMaxInt) const
    {
        const std::string range = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        if (m_v.is_number_integer()) {
            const bool fits = m_v.is_number_unsigned() ? m_v.get<uint64_t>() <= uint64_t(high)
                                                       : m_v.get<int64_t>() >= low && m_v.get<int64_t>() <= high;
            if (fits)
                return int32_t(m_v.get<int64_t>());
        }
        Refuse(m_place, range + " is wanted, not " + Describe(m_v));
    }
    double Double() const
    {
        if (m_v.is_number())
            return m_v.get<double>();
        if (m_v.is_null())
            return std::nan("");
        Refuse(m_place, "a number is wanted, not " + Describe(m_v));
    }
    bool Bool() const
    {
        if (!m_v.is_boolean())
            Refuse(m_place, "true or false is wanted, not " + Describe(m_v));
        return m_v.get<bool>();
    }
    std::string Text() const
    {
        if (!m_v.is_string())
            Refuse(m_place, "a text is wanted, not " + Describe(m_v));
        return m_v.get<std::string>();
    }

    // Optional members with the value they take when absent.
    int32_t Int(const char* name, int32_t absent, int64_t low = kMinInt, int64_t high = kMaxInt) const
    {
        return Has(name) ? Member(name).Int(low, high) : absent;
    }
    double Double(const char* name, double absent) const { return Has(name) ? Member(name).Double() : absent; }
    bool Bool(const char* name, bool absent) const { return Has(name) ? Member(name).Bool() : absent; }

private:
    const Json* Find(const char* name) const
    {
        if (!m_v.is_object())
            Refuse(m_place, "an object is wanted, not " + Describe(m_v));
        auto it = m_v.find(name);
        return it == m_v.end() ? nullptr : &*it;
    }
    std::string Child(const char* name) const { return m_place.empty() ? name : m_place + "." + name; }

    const Json& m_v;
    std::string m_place;
};

uint32_t ReadColour(const CIn& in)
{
    const std::string text = in.Text();
    bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    uint32_t value = 0;
    for (size_t i = 1; ok && i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        ok = digit >= 0;
        value = value << 4 | uint32_t(digit & 15);
    }
    if (!ok)
        Refuse(in.Place(), "a colour \"#RRGGBB\" is wanted, not " + Describe(in.Value()));
    return value;
}

void ReadPalette(const CIn& in, CPaletteData& palette)
{
    std::vector<uint32_t> colours;
    for (const CIn& c : in.Member("colours").Items(size_t(kMaxColours)))
        colours.push_back(ReadColour(c));
    if (!colours.empty())
        palette.SetColours(int(colours.size()), colours.data());
    palette.ranges.clear();
    if (in.Has("ranges"))
        for (const CIn& r : in.Member("ranges").Items()) {
            CColourRange range;
            range.first = r.Int("first", 0);
            range.last = r.Int("last", 0);
            range.rate = r.Int("rate", 0);
            range.active = r.Int("active", 0);
            palette.ranges.push_back(range);
        }
}

void ReadImage(const CIn& in, CCharacter& c)
{
    const int w = in.Member("width").Int(0, kMaxSide), h = in.Member("height").Int(0, kMaxSide);
    if (!SizeWithinLimits(w, h))
        Refuse(in.Place(), "a picture of more than " + std::to_string(kMaxElements) + " pixels is not read");
    const int planes = in.Int("planes", 8);
    c.offsetx = in.Int("offsetx", 0);
    c.offsety = in.Int("offsety", 0);
    const std::vector<CIn> rows = in.Member("pixels").Items(size_t(h));
    if (rows.size() != size_t(h))
        Refuse(in.Place() + ".pixels", "the picture is " + std::to_string(h) + " rows high, not " +
                                           std::to_string(rows.size()));
    // An empty raster reads back as none, as the XML form has it.
    const bool empty = w == 0 || h == 0;
    c.Resize(empty ? 0 : w, empty ? 0 : h, planes);
    for (int y = 0; y < h; ++y) {
        const std::vector<CIn> row = rows[size_t(y)].Items(size_t(w));
        if (row.size() != size_t(w))
            Refuse(rows[size_t(y)].Place(), "a row of " + std::to_string(w) + " pixels is wanted, not " +
                                                std::to_string(row.size()));
        for (int x = 0; x < w; ++x)
            c.SetPixel(x, y, row[size_t(x)].Int());
    }
}

GUID ReadSystem(const CIn& in)
{
    const std::string text = in.Text();
    if (const CSystemRecord* system = TypeRegistry().FindSystemByName(text))
        return system->guid;
    bool guid = text.size() == 36;
    for (size_t i = 0; guid && i < text.size(); ++i)
        guid = (i == 8 || i == 13 || i == 18 || i == 23) ? text[i] == '-' : std::isxdigit(uint8_t(text[i])) != 0;
    if (!guid)
        Refuse(in.Place(), "a system's name or GUID is wanted, not " + Describe(in.Value()));
    return XmlGuidValue(text);
}

void ReadCell(const CIn& in, CMapCell& cell)
{
    if (in.Value().is_array()) {
        const std::vector<CIn> fields = in.Items(4);
        if (fields.size() != 4)
            Refuse(in.Place(), "a cell is [block, palette, flags, attribute], not " + std::to_string(fields.size()) +
                                   " numbers");
        cell = {fields[0].Int(), fields[1].Int(), fields[2].Int(), fields[3].Int()};
        return;
    }
    cell.block = in.Member("block").Int();
    cell.paletteOffset = in.Int("palette", 0);
    cell.attribute = in.Int("attribute", 0);
    cell.flags = in.Int("flags", 0) & ~int32_t(CMapCell::kHFlip | CMapCell::kVFlip | CMapCell::kPriority |
                                               CMapCell::kTransparent);
    const std::pair<const char*, int32_t> bits[] = {{"hflip", CMapCell::kHFlip}, {"vflip", CMapCell::kVFlip},
                                                    {"priority", CMapCell::kPriority},
                                                    {"transparent", CMapCell::kTransparent}};
    for (const auto& [name, bit] : bits)
        if (in.Bool(name, false))
            cell.flags |= bit;
}

void ReadFrameCells(const CIn& in, CMapData& frame)
{
    const int w = in.Member("width").Int(0, kMaxSide), h = in.Member("height").Int(0, kMaxSide);
    if (!SizeWithinLimits(w, h))
        Refuse(in.Place(), "a map of more than " + std::to_string(kMaxElements) + " cells is not read");
    const std::vector<CIn> rows = in.Member("cells").Items(size_t(h));
    if (rows.size() != size_t(h))
        Refuse(in.Place() + ".cells", "the map is " + std::to_string(h) + " rows high, not " +
                                          std::to_string(rows.size()));
    frame.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        const std::vector<CIn> row = rows[size_t(y)].Items(size_t(w));
        if (row.size() != size_t(w))
            Refuse(rows[size_t(y)].Place(), "a row of " + std::to_string(w) + " cells is wanted, not " +
                                                std::to_string(row.size()));
        for (int x = 0; x < w; ++x)
            ReadCell(row[size_t(x)], frame.At(x, y));
    }
}

WString ReadPath(const CIn& in, const char* name, const WString& base)
{
    if (!in.Has(name))
        return {};
    const WString path = Widen(in.Member(name).Text());
    return path.empty() ? path : FromFolderOf(base, path);
}

// "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without its label.
std::string WithoutLabel(const std::string& what)
{
    const size_t at = what.find("] ");
    return at == std::string::npos ? what : what.substr(at + 2);
}

// What a look over the text finds before it is parsed.
struct CTextScan {
    std::string deepPlace;  // line and column where lists and objects nest past the limit, or empty
    int64_t values = 0;     // about as many as the parsed text holds: every list, object and comma
};

CTextScan ScanText(const std::string& text)
{
    CTextScan scan;
    int depth = 0, line = 1, column = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        ++column;
        if (c == '\n')
            ++line, column = 0;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++scan.values;
            if (++depth > kMaxDepth) {
                scan.deepPlace = "line " + std::to_string(line) + ", column " + std::to_string(column);
                return scan;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',') {
            ++scan.values;
        }
    }
    return scan;
}

// The whole file as text.
HRESULT ReadText(const CFilePath& path, std::string* text)
{
    CBinaryFile file;
    if (HRESULT hr = file.OpenRead(path.Join(), kBufferSize); FAILED(hr))
        return hr;
    text->assign(size_t(file.Length()), '\0');
    if (!text->empty())
        file.ReadBlock(reinterpret_cast<uint8_t*>(text->data()), int(text->size()));
    file.Close();
    return S_OK;
}

// A SAX reader of the root's "schema" and "kind" that stops as soon as it has both.
struct CKindScan : nlohmann::json_sax<Json> {
    int depth = 0;
    std::string member;  // the root's member being read
    bool schema = false;
    std::string kind;

    bool stopEarly = true;  // once both are known
    bool Done() const { return stopEarly && schema && !kind.empty(); }
    bool Scalar() { return !Done(); }
    bool null() override { return Scalar(); }
    bool boolean(bool) override { return Scalar(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(); }
    bool string(string_t& s) override
    {
        if (depth == 1 && member == "kind")
            kind = s;
        return !Done();
    }
    bool binary(binary_t&) override { return Scalar(); }
    bool start_object(std::size_t) override { return ++depth, true; }
    bool key(string_t& k) override
    {
        if (depth == 1)
            member = k;
        return true;
    }
    bool end_object() override { return --depth, !Done(); }
    bool start_array(std::size_t) override { return ++depth, true; }
    bool end_array() override { return --depth, true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override
    {
        error = e.what();
        errorAt = position;
        return false;
    }
    std::string error;  // the parser's, when the text is not JSON
    size_t errorAt = 0; // bytes read when it stopped

private:
    bool Value()
    {
        if (depth == 1 && member == "schema")
            schema = true;
        return !Done();
    }
};

// The parser's sentence, placed by line and column where it does not say where itself.
std::string NotJsonReason(const std::string& text, const CKindScan& scan)
{
    std::string what = WithoutLabel(scan.error.empty() ? "the text does not read" : scan.error);
    if (what.find(" at line ") == std::string::npos) {
        const size_t end = std::min(scan.errorAt, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < end; ++i)
            text[i] == '\n' ? (++line, column = 1) : ++column;
        what = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    }
    return "it is not JSON: " + what;
}

// Reads the file, checks its schema and kind, and hands the root to `read`; a refusal leaves its reason.
template <class F>
HRESULT LoadJson(const CFilePath& path, DocumentKind kind, F read)
{
    std::string text;
    if (HRESULT hr = ReadText(path, &text); FAILED(hr))
        return hr;
    const CTextScan scan = ScanText(text);
    if (!scan.deepPlace.empty())
        return RefuseFile(scan.deepPlace + ": lists and objects nest deeper than " + std::to_string(kMaxDepth));
    // The parsed text is held whole while the model is made of it.
    SpendOnLoadFor<Json>(scan.values);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        CKindScan scan;
        scan.stopEarly = false;
        Json::sax_parse(text, &scan);
        return RefuseFile(NotJsonReason(text, scan));
    }
    try {
        const CIn in(root, "");
        const int schema = in.Member("schema").Int(1, kMaxInt);
        if (schema > kJsonSchema)
            Refuse("schema", "the form's version " + std::to_string(schema) + " is newer than this program reads (" +
                                 std::to_string(kJsonSchema) + ")");
        const std::string found = in.Member("kind").Text();
        if (found != DocumentKindName(kind))
            Refuse("kind", "it holds a " + found + ", not a " + DocumentKindName(kind));
        read(in, hostfile::FullPathOnDisk(path.Join()));
    } catch (const CRefusal& r) {
        return RefuseFile(r.reason);
    }
    return S_OK;
}

}  // namespace

void SetJsonCellForm(JsonCellForm form) { g_cellForm = form; }

HRESULT SaveJsonPalette(const CPaletteData& palette, const CFilePath& path)
{
    Json doc = Document(DocumentKind::Palette);
    doc.update(PaletteValue(palette));
    return SaveJson(doc, path);
}

HRESULT LoadJsonPalette(CPaletteData& palette, const CFilePath& path)
{
    return LoadJson(path, DocumentKind::Palette, [&](const CIn& in, const WString&) { ReadPalette(in, palette); });
}

HRESULT SaveJsonBitmap(const CBitmapData& bitmap, const CFilePath& path)
{
    Json doc = Document(DocumentKind::Bitmap);
    doc["gridx"] = bitmap.gridx;
    doc["gridy"] = bitmap.gridy;
    doc["palette"] = PaletteValue(bitmap.palette);
    doc["image"] = ImageValue(bitmap.image);
    return SaveJson(doc, path);
}

HRESULT LoadJsonBitmap(CBitmapData& bitmap, const CFilePath& path)
{
    return LoadJson(path, DocumentKind::Bitmap, [&](const CIn& in, const WString&) {
        bitmap.gridx = in.Int("gridx", 0);
        bitmap.gridy = in.Int("gridy", 0);
        bitmap.palette = CPaletteData();
        if (in.Has("palette"))
            ReadPalette(in.Member("palette"), bitmap.palette);
        ReadImage(in.Member("image"), bitmap.image);
    });
}

HRESULT SaveJsonMap(const CMapAnimation& map, const CFilePath& path)
{
    Json doc = Document(DocumentKind::Map);
    doc["system"] = SystemValue(map.systemtype);
    for (const auto& [name, value] : {std::pair{"grid1x", map.grid1x}, {"grid1y", map.grid1y},
                                      {"grid2x", map.grid2x}, {"grid2y", map.grid2y}})
        doc[name] = value;
    doc["speed"] = NumberValue(map.speed);
    doc["blockfile"] = PathValue(map.blockSource ? map.blockSource->filePath : CFilePath());
    doc["attributefile"] = PathValue(map.attributeSource ? map.attributeSource->filePath : CFilePath());
    doc["palette"] = PaletteValue(map.palette);
    Json frames = Json::array();
    for (const CMapData& frame : map.maps) {
        Json rows = Json::array();
        for (int r = 0; r < frame.sizey; ++r) {
            Json row = Json::array();
            for (int c = 0; c < frame.sizex; ++c)
                row.push_back(CellValue(frame.At(c, r)));
            rows.push_back(std::move(row));
        }
        frames.push_back({{"width", frame.sizex}, {"height", frame.sizey}, {"cells", std::move(rows)}});
    }
    doc["frames"] = std::move(frames);
    return SaveJson(doc, path);
}

HRESULT LoadJsonMap(CMapAnimation& map, const CFilePath& path)
{
    return LoadJson(path, DocumentKind::Map, [&](const CIn& in, const WString& base) {
        map.systemtype = in.Has("system") ? ReadSystem(in.Member("system")) : kSystemUnknown;
        map.grid1x = in.Int("grid1x", 0);
        map.grid1y = in.Int("grid1y", 0);
        map.grid2x = in.Int("grid2x", 0);
        map.grid2y = in.Int("grid2y", 0);
        map.speed = in.Double("speed", 0);
        const std::vector<CIn> frames = in.Member("frames").Items();
        // The block set's picture may bring colours; the map's own, when it has any, are taken over them.
        const WString blockFile = ReadPath(in, "blockfile", base), attributeFile = ReadPath(in, "attributefile", base);
        if (!map.blockSource)
            map.BuildFromFiles(CFilePath(blockFile), CFilePath(attributeFile),
                               map.grid2x / std::max(map.grid1x, 1), map.grid2y / std::max(map.grid1y, 1));
        if (in.Has("palette"))
            ReadPalette(in.Member("palette"), map.palette);
        map.maps.clear();
        SpendOnLoadFor<CMapData>(int64_t(frames.size()));
        map.maps.resize(frames.size());
        int64_t cells = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            ReadFrameCells(frames[i], map.maps[i]);
            if ((cells += int64_t(map.maps[i].cells.size())) > kMaxElements)
                Refuse(frames[i].Place(), "the frames hold more than " + std::to_string(kMaxElements) + " cells");
        }
    });
}

HRESULT SaveJsonObjectMap(const CAnimation& animation, const CFilePath& path)
{
    Json doc = Document(DocumentKind::ObjectMap);
    doc["gridx"] = animation.gridx;
    doc["gridy"] = animation.gridy;
    doc["speed"] = NumberValue(animation.speed);
    doc["background"] = PathValue(animation.background);
    Json files = Json::array();
    for (const CFilePath& file : animation.spriteFiles)
        files.push_back(PathValue(file));
    doc["spritefiles"] = std::move(files);
    if (animation.ColoursEdited())
        doc["palette"] = PaletteValue(animation.palette);
    Json frames = Json::array();
    for (const CFrame& frame : animation.frames) {
        Json sprites = Json::array(), boxes = Json::array(), paths = Json::array();
        for (const CSprite& s : frame.sprites)
            sprites.push_back({{"x", s.x}, {"y", s.y}, {"z", s.z}, {"objdefn", s.objdefn},
                               {"paletteoffset", s.paletteoffset}, {"special", s.special}, {"attribute", s.attribute},
                               {"comment", EncodeUtf8(s.comment)},
                               {"script", EncodeUtf8(s.script)}});
        for (const CBox& b : frame.boxes)
            boxes.push_back({{"x", b.x}, {"y", b.y}, {"z", b.z}, {"sizex", b.sizex}, {"sizey", b.sizey},
                             {"sizez", b.sizez}, {"offsetx", b.offsetx}, {"offsety", b.offsety},
                             {"offsetz", b.offsetz}, {"type", b.type}, {"shape", b.shape}});
        for (const CPath& p : frame.paths) {
            Json points = Json::array();
            for (const CPathPoint& q : p.points)
                points.push_back({{"x", q.x}, {"y", q.y}, {"z", q.z}});
            paths.push_back({{"type", p.type}, {"objdefn", p.objdefn}, {"speed", NumberValue(p.speed)},
                             {"points", std::move(points)}});
        }
        frames.push_back({{"sprites", std::move(sprites)}, {"boxes", std::move(boxes)}, {"paths", std::move(paths)}});
    }
    doc["frames"] = std::move(frames);
    return SaveJson(doc, path);
}

HRESULT LoadJsonObjectMap(CAnimation& animation, const CFilePath& path)
{
    return LoadJson(path, DocumentKind::ObjectMap, [&](const CIn& in, const WString& base) {
        animation.gridx = in.Int("gridx", 0);
        animation.gridy = in.Int("gridy", 0);
        animation.speed = in.Double("speed", 0);
        animation.background.Split(ReadPath(in, "background", base));
        animation.spriteFiles.clear();
        if (in.Has("spritefiles"))
            for (const CIn& f : in.Member("spritefiles").Items())
                animation.spriteFiles.emplace_back(f.Text().empty() ? WString() : FromFolderOf(base, Widen(f.Text())));
        animation.palette = CPaletteData();
        if (in.Has("palette"))
            ReadPalette(in.Member("palette"), animation.palette);
        const std::vector<CIn> frames = in.Member("frames").Items();
        animation.frames.clear();
        SpendOnLoadFor<CFrame>(int64_t(frames.size()));
        animation.frames.resize(frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            CFrame& frame = animation.frames[i];
            const CIn& f = frames[i];
            if (f.Has("sprites")) {
                const std::vector<CIn> items = f.Member("sprites").Items();
                SpendOnLoadFor<CSprite>(int64_t(items.size()));
                for (const CIn& s : items) {
                    CSprite& sprite = frame.sprites.emplace_back();
                    sprite.x = s.Member("x").Int();
                    sprite.y = s.Member("y").Int();
                    sprite.z = s.Int("z", 0);
                    sprite.objdefn = s.Int("objdefn", 0);
                    sprite.paletteoffset = s.Int("paletteoffset", 0);
                    sprite.special = s.Int("special", 0);
                    sprite.attribute = s.Int("attribute", 0);
                    sprite.comment = s.Has("comment") ? DecodeUtf8(s.Member("comment").Text()) : WString();
                    sprite.script = s.Has("script") ? DecodeUtf8(s.Member("script").Text()) : WString();
                }
            }
            if (f.Has("boxes")) {
                const std::vector<CIn> items = f.Member("boxes").Items();
                SpendOnLoadFor<CBox>(int64_t(items.size()));
                for (const CIn& b : items) {
                    CBox& box = frame.boxes.emplace_back();
                    box.x = b.Member("x").Int();
                    box.y = b.Member("y").Int();
                    box.z = b.Int("z", 0);
                    box.sizex = b.Member("sizex").Int();
                    box.sizey = b.Member("sizey").Int();
                    box.sizez = b.Int("sizez", 0);
                    box.offsetx = b.Int("offsetx", 0);
                    box.offsety = b.Int("offsety", 0);
                    box.offsetz = b.Int("offsetz", 0);
                    box.type = b.Int("type", 0);
                    box.shape = b.Int("shape", 0);
                }
            }
            if (f.Has("paths"))
                for (const CIn& p : f.Member("paths").Items()) {
                    CPath& path = frame.paths.emplace_back();
                    path.type = p.Int("type", 0);
                    path.objdefn = p.Int("objdefn", 0);
                    path.speed = p.Double("speed", 0);
                    const std::vector<CIn> points = p.Member("points").Items();
                    SpendOnLoadFor<CPathPoint>(int64_t(points.size()));
                    for (const CIn& q : points) {
                        CPathPoint& point = path.points.emplace_back();
                        point.x = q.Member("x").Int();
                        point.y = q.Member("y").Int();
                        point.z = q.Int("z", 0);
                    }
                }
        }
    });
}

DocumentKind JsonDocumentKind(const CFilePath& path)
{
    std::string text;
    if (FAILED(ReadText(path, &text)))
        return DocumentKind::None;
    CKindScan scan;
    Json::sax_parse(text, &scan);
    if (!scan.Done() && !scan.error.empty()) {
        SetFileErrorReason(NotJsonReason(text, scan));
        return DocumentKind::None;
    }
    if (!scan.schema) {
        SetFileErrorReason("it has no \"schema\" member: it is not a document in Gesso's JSON form");
        return DocumentKind::None;
    }
    for (DocumentKind kind : kKinds)
        if (scan.kind == DocumentKindName(kind))
            return kind;
    SetFileErrorReason("kind: \"palette\", \"bitmap\", \"map\" or \"objectmap\" is wanted, not " +
                       (scan.kind.empty() ? std::string("none") : Scalar(Json(scan.kind))));
    return DocumentKind::None;
}
