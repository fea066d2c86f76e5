// The map editors' maps: TMX/TSX and TMJ/TSJ read into layers of tiled maps and written back.
#include "formats/tmx.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "formats/png.h"
#include "io/binaryfile.h"
#include "io/hostfile.h"
#include "io/wstring.h"
#include "model/bitmap.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/maplayers.h"
#include "model/objectmap.h"
#include "model/typeregistry.h"
#include "xml/xmltree.h"

namespace {

// The top four bits of a global tile id are flips; the rest is the id.
constexpr uint32_t kFlipH = 0x80000000u;
constexpr uint32_t kFlipV = 0x40000000u;
constexpr uint32_t kFlipD = 0x20000000u;   // the diagonal: a quarter turn with a flip
// The reader masks with this before it looks up an id, and GidOf masks again on writing, so an id
// has 28 bits. In 0x80000005 the id is 5 and the bit above it is kFlipH.
constexpr uint32_t kIdMask = 0x0FFFFFFFu;  // the hexagonal maps' turn bit is cleared too
// The cap also keeps lengths within an int: 1 << 28 is 268435456, so narrowing the length in
// ReadBytes loses nothing.
constexpr int64_t kMaxFileBytes = int64_t(1) << 28;  // a map file, or what a compressed one expands to
constexpr int kBufferSize = 1 << 16;
// The diagonal warning names up to this many cells and counts the rest: 7 turned cells give five
// names and "and 2 more".
constexpr int kMaxDiagonalNamed = 5;
// JsonLayer calls itself for the layers of a group, so nesting in the file becomes depth on the
// call stack. The map's own layers are at depth 1, and a layer at depth 65 refuses the file.
constexpr int kJsonDepth = 64;
// These three names carry frames, priorities and attributes through a save and a load: GroupOf
// writes them, Layers and Finish look for them. If one changes here, maps already saved no longer
// read as animated or with their companion layers.
constexpr const char* kFramePrefix = "Frame ";
constexpr const char* kPrioritySuffix = " priority";
constexpr const char* kAttributesSuffix = " attributes";

namespace fs = std::filesystem;

// ---- Bytes in and out

HRESULT ReadBytes(const CFilePath& path, std::string* bytes)
{
    CBinaryFile file;
    // A file that cannot be opened gives a bare E_FAIL, without the message that RefuseFile adds
    // for one that is too long.
    if (FAILED(file.OpenRead(path.Join(), kBufferSize)))
        return E_FAIL;
    const int64_t length = file.Length();
    if (length > kMaxFileBytes)
        return RefuseFile("the file is larger than Gesso reads as a map");
    // The length is held at 0 or more before it becomes a size_t, since a negative one would turn
    // into an enormous size. An empty file gives an empty string and S_OK; the callers refuse it
    // when they parse.
    bytes->resize(size_t(std::max<int64_t>(length, 0)));
    if (length > 0)
        file.ReadBlock(reinterpret_cast<uint8_t*>(bytes->data()), int(length));
    file.Close();
    return S_OK;
}

// Inflates zlib or gzip data (windowBits chooses) into out, at most limit bytes: the output grows
// with what the data really gives, never to what a header claims.
bool Inflate(std::string_view in, int windowBits, size_t limit, std::string* out, bool* tooLong)
{
    // The zero-filled struct leaves the allocator fields null, which tells zlib to use its own.
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(std::min<size_t>(in.size(), UINT32_MAX));
    out->clear();
    char buffer[kBufferSize];
    int status = Z_OK;
    *tooLong = false;
    // inflate returns Z_OK while there is more to do. A whole stream leaves with Z_STREAM_END, a
    // damaged one with an error code, and a truncated one with Z_BUF_ERROR once no input is left
    // to make progress with. Of these the return line accepts Z_STREAM_END.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        const size_t got = sizeof buffer - z.avail_out;
        // The check comes before the append, so out stays within limit and the buffer that would
        // cross it is dropped whole. With a limit of 100000 and a buffer of 65536, a full first
        // round is kept; a full second one would make 131072 and is not added.
        if (out->size() + got > limit) {
            *tooLong = true;
            break;
        }
        out->append(buffer, got);
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    return status == Z_STREAM_END || *tooLong;
}

// Expands zstd data under the same rules as Inflate: a buffer that would pass limit is not
// appended, tooLong is set, and the result is then true.
bool Unzstd(std::string_view in, size_t limit, std::string* out, bool* tooLong)
{
    ZSTD_DStream* stream = ZSTD_createDStream();
    if (!stream)
        return false;
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    char buffer[kBufferSize];
    out->clear();
    *tooLong = false;
    // Starting from 1 makes the loop run once even for empty input. That round yields nothing and
    // leaves through the last break with a status other than 0, so empty data counts as a failure.
    size_t status = 1;
    // ZSTD_decompressStream returns 0 when a frame is complete and flushed, and a positive hint
    // otherwise. Going on while input remains or the status is not 0 covers both output still held
    // in the decoder after the last input byte and a second frame that follows the first.
    while (input.pos < input.size || status != 0) {
        ZSTD_outBuffer output{buffer, sizeof buffer, 0};
        status = ZSTD_decompressStream(stream, &output, &input);
        if (ZSTD_isError(status))
            break;
        if (out->size() + output.pos > limit) {
            *tooLong = true;
            break;
        }
        out->append(buffer, output.pos);
        // No output and no input left means that the frame is cut short. Without this exit the
        // loop would spin, as the status would stay above 0.
        if (output.pos == 0 && input.pos == input.size)
            break;
    }
    ZSTD_freeDStream(stream);
    return *tooLong || (!ZSTD_isError(status) && status == 0);
}

// Bits gather in a register: 6 enter with a character and 8 leave as soon as there are enough.
// "TWFu" starts with the values 19 and 22, so after two characters bits is 19 * 64 + 22 = 1238
// with 12 pending, and 1238 >> 4 = 77 gives "M". Bits already used stay in the register, and the
// 0xFF mask cuts them off.
bool DecodeBase64(std::string_view text, std::string* out)
{
    out->clear();
    uint32_t bits = 0;
    int pending = 0;
    bool ended = false;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') { ended = true; continue; }
        else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        else return false;
        // Padding may be followed by more padding or white space, but not by another data
        // character. Fewer than 8 bits left at the end are dropped without an error, so text that
        // lacks its "=" signs decodes too.
        if (ended)
            return false;
        bits = bits << 6 | uint32_t(v);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            out->push_back(char((bits >> pending) & 0xFF));
        }
    }
    return true;
}

// Reads a leading whole number and ignores what follows it: "12px" gives 12, and "1.0" gives 1
// from the integer parse alone. Spaces are skipped by hand because from_chars does not skip them;
// it does not take a leading "+" either, so "+5" gives def.
int32_t IntOf(const std::string& s, int32_t def = 0)
{
    int64_t v = 0;
    const char* first = s.data();
    while (first < s.data() + s.size() && *first == ' ')
        ++first;
    auto [p, ec] = std::from_chars(first, s.data() + s.size(), v);
    // The second parse takes over when no digit leads or the number does not fit 64 bits. ".5"
    // becomes 0.5 and then 0; "99999999999999999999" becomes 1e20 and is clamped to 2147483647.
    // Text that is no number, "inf" and "nan" give def.
    if (ec != std::errc() || p == first) {
        // "1.0" and the like: the whole part.
        double d = 0;
        auto [q, ec2] = std::from_chars(first, s.data() + s.size(), d);
        if (ec2 != std::errc() || q == first || !std::isfinite(d))
            return def;
        // The clamp has to happen while the value is still a double: converting a double outside
        // the integer type's range is undefined behaviour.
        v = int64_t(std::clamp(d, -2147483648.0, 2147483647.0));
    }
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Gives def for empty text, for text that does not start with a number, and for "inf" and "nan",
// which from_chars accepts. The callers can therefore clamp and round the result without testing
// for a NaN. Unlike IntOf it does not skip leading spaces.
double DoubleOf(const std::string& s, double def)
{
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    return ec == std::errc() && p != s.data() && std::isfinite(d) ? d : def;
}

// A missing attribute and an unreadable one give the same def. The size checks rely on this: 0
// stands for both and is refused there.
int32_t IntAttr(const CXmlNode& n, std::string_view key, int32_t def = 0)
{
    const std::string* v = n.Attribute(key);
    return v ? IntOf(*v, def) : def;
}

std::string OsPath(const CFilePath& path) { return Narrow(path.Join()); }

CFilePath PathOf(const std::string& os)
{
    CFilePath p;
    p.SetNarrow(os);
    return p;
}

// A file a map or tileset names, from the folder of the file naming it.
std::string Resolve(const std::string& namingFile, const std::string& reference)
{
    // An empty reference stays empty. Joined to the folder it would name the folder itself and
    // look like a file that was given.
    if (reference.empty())
        return {};
    fs::path ref(reference);
    if (ref.is_absolute())
        return ref.lexically_normal().string();
    // The path is folded as text, without touching the disk: "../tiles/a.png" named by
    // "/maps/one/level.tmx" gives "/maps/tiles/a.png".
    return (fs::path(namingFile).parent_path() / ref).lexically_normal().string();
}

// The reference a file written at `writtenFile` makes to `target`.
std::string Relative(const std::string& writtenFile, const std::string& target)
{
    if (target.empty())
        return {};
    const fs::path folder = fs::absolute(fs::path(writtenFile)).parent_path();
    const fs::path full = fs::absolute(fs::path(target)).lexically_normal();
    const fs::path rel = full.lexically_relative(folder);
    // Files that share no folder but the root are named whole.
    auto a = folder.begin(), b = full.begin();
    // Counts the leading path parts in common. For a map in "/a/b" and the picture "/a/c/t.png"
    // the parts "/" and "a" match, so shared is 2 and the result is "../c/t.png". With the root
    // alone in common shared is 1 and the whole path is written.
    int shared = 0;
    for (; a != folder.end() && b != full.end() && *a == *b; ++a, ++b)
        ++shared;
    // lexically_relative gives an empty path when no relative way exists, as between two drives.
    // generic_string writes forward slashes, so a reference written on one platform can be read on
    // another.
    return rel.empty() || shared <= 1 ? full.generic_string() : rel.generic_string();
}

// ---- JSON into the XML's shape, so that one reader takes both

std::string JsonScalar(const nlohmann::json& v)
{
    // Gives a JSON value the text that an XML attribute would hold, so the attribute readers serve
    // both forms. Arrays, objects and null give an empty string, which the number readers turn
    // into their default.
    if (v.is_string())
        return v.get<std::string>();
    // XML maps write flags such as infinite and visible as "1" and "0", and Map and Layers test
    // them in that form.
    if (v.is_boolean())
        return v.get<bool>() ? "1" : "0";
    if (v.is_number_unsigned())
        return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer())
        return std::to_string(v.get<int64_t>());
    if (v.is_number_float()) {
        // 17 significant digits are enough for a double to come back unchanged when the text is
        // read again.
        std::ostringstream s;
        s.precision(17);
        s << v.get<double>();
        return s.str();
    }
    return {};
}

// A member as text, or def when the object has none; never throws, whatever the member holds.
std::string Member(const nlohmann::json& j, const char* key, const std::string& def = {})
{
    if (!j.is_object())
        return def;
    auto it = j.find(key);
    return it == j.end() ? def : JsonScalar(*it);
}

// Builds the "properties" node an XML map would hold, so PropertiesOf reads both. A list that is
// not an array adds nothing, and entries that are not objects are passed over.
void JsonProperties(const nlohmann::json& list, CXmlNode& into)
{
    if (!list.is_array())
        return;
    CXmlNode& props = into.children.emplace_back();
    props.name = "properties";
    for (const nlohmann::json& p : list) {
        if (!p.is_object())
            continue;
        CXmlNode& e = props.children.emplace_back();
        e.name = "property";
        e.attributes.emplace_back("name", Member(p, "name"));
        if (p.contains("type"))
            e.attributes.emplace_back("type", JsonScalar(p["type"]));
        // Booleans are spelled out here and not passed through JsonScalar, because property values
        // are compared as text later: Finish looks for an "attributes" property equal to "true",
        // which "1" would not match.
        if (p.contains("value"))
            e.attributes.emplace_back("value", p["value"].is_boolean() ? (p["value"].get<bool>() ? "true" : "false")
                                                                        : JsonScalar(p["value"]));
    }
}

// Layer data: an array of ids becomes CSV text; a string keeps its encoding and compression.
void JsonData(const nlohmann::json& layer, const nlohmann::json& data, CXmlNode& into)
{
    // [1,0,2147483649] becomes "1,0,2147483649" and then goes through the CSV checks in Data. A
    // negative or fractional id passes here and is refused there.
    if (data.is_array()) {
        into.attributes.emplace_back("encoding", "csv");
        std::string text;
        for (const nlohmann::json& v : data) {
            if (!text.empty())
                text.push_back(',');
            text += JsonScalar(v);
        }
        into.text = std::move(text);
    } else if (data.is_string()) {
        // A string without an "encoding" member is taken as base64. The compression is copied even
        // when it is empty, which Data reads as none.
        into.attributes.emplace_back("encoding", Member(layer, "encoding", "base64"));
        if (layer.contains("compression"))
            into.attributes.emplace_back("compression", JsonScalar(layer["compression"]));
        into.text = data.get<std::string>();
    }
}

bool JsonLayer(const nlohmann::json& j, CXmlNode& out, int depth);

// Builds the tree that a .tsx file gives, for an embedded tileset as well as for a file of its
// own. Members are tested with contains before they are read, since operator[] on a constant json
// value requires the key to exist.
void JsonTileset(const nlohmann::json& j, CXmlNode& ts)
{
    ts.name = "tileset";
    for (const char* key : {"firstgid", "source", "name", "tilewidth", "tileheight", "spacing", "margin",
                            "columns", "tilecount"})
        if (j.contains(key))
            ts.attributes.emplace_back(key, JsonScalar(j[key]));
    if (j.contains("tileoffset") && j["tileoffset"].is_object()) {
        CXmlNode& o = ts.children.emplace_back();
        o.name = "tileoffset";
        o.attributes.emplace_back("x", Member(j["tileoffset"], "x", "0"));
        o.attributes.emplace_back("y", Member(j["tileoffset"], "y", "0"));
    }
    if (j.contains("image")) {
        CXmlNode& im = ts.children.emplace_back();
        im.name = "image";
        im.attributes.emplace_back("source", JsonScalar(j["image"]));
        // JSON keeps the picture's size beside its name on the tileset, XML on the image element
        // as width and height, so the names change on the way.
        for (auto [from, to] : {std::pair{"imagewidth", "width"}, {"imageheight", "height"}})
            if (j.contains(from))
                im.attributes.emplace_back(to, JsonScalar(j[from]));
        if (j.contains("transparentcolor")) {
            std::string t = JsonScalar(j["transparentcolor"]);
            // XML holds this colour without the "#": "#ff00ff" becomes "ff00ff". SaveTmj puts the
            // sign back.
            im.attributes.emplace_back("trans", t.size() > 0 && t[0] == '#' ? t.substr(1) : t);
        }
    }
    // A tile with a picture of its own leaves a bare marker node, with nothing else of the tile in
    // it. When a tileset has no common picture, TileSet looks for such a node to tell a collection
    // of images from a tileset that lacks its picture.
    if (j.contains("tiles") && j["tiles"].is_array())
        for (const nlohmann::json& t : j["tiles"])
            if (t.is_object() && t.contains("image")) {
                CXmlNode& tile = ts.children.emplace_back();
                tile.name = "tile";
                tile.children.emplace_back().name = "image";
            }
    if (j.contains("properties"))
        JsonProperties(j["properties"], ts);
}

bool JsonObject(const nlohmann::json& j, CXmlNode& o)
{
    o.name = "object";
    // The gid is copied as decimal text with its flip bits still in it; Objects separates them.
    for (const char* key : {"id", "name", "type", "class", "x", "y", "width", "height", "rotation", "gid"})
        if (j.contains(key))
            o.attributes.emplace_back(key, JsonScalar(j[key]));
    // JSON marks these shapes with a flag, XML with an empty child element. JsonScalar has turned
    // true into "1"; a flag that is false or missing adds no child.
    if (Member(j, "point") == "1")
        o.children.emplace_back().name = "point";
    if (Member(j, "ellipse") == "1")
        o.children.emplace_back().name = "ellipse";
    // The points become the XML's list: 0, 0 and 16, 8 give "0,0 16,8". A missing coordinate
    // counts as 0, and an entry that is not an object is skipped.
    for (const char* shape : {"polygon", "polyline"})
        if (j.contains(shape) && j[shape].is_array()) {
            std::string points;
            for (const nlohmann::json& p : j[shape]) {
                if (!p.is_object())
                    continue;
                if (!points.empty())
                    points.push_back(' ');
                points += Member(p, "x", "0") + "," + Member(p, "y", "0");
            }
            CXmlNode& e = o.children.emplace_back();
            e.name = shape;
            e.attributes.emplace_back("points", points);
        }
    if (j.contains("properties"))
        JsonProperties(j["properties"], o);
    return true;
}

// The node to fill is a fresh element of the parent's children. The reference stays valid during
// the call because the callee adds to the new node's own children, not to the vector that holds
// the node.
bool JsonLayer(const nlohmann::json& j, CXmlNode& out, int depth)
{
    if (depth > kJsonDepth || !j.is_object())
        return false;
    const std::string type = Member(j, "type");
    // XML calls a tile layer "layer"; the other kinds keep their name. A kind that Layers does not
    // know is skipped there.
    out.name = type == "tilelayer" ? "layer" : type;
    for (const char* key : {"id", "name", "width", "height", "opacity", "visible", "offsetx", "offsety", "tintcolor",
                            "x", "y"})
        if (j.contains(key))
            out.attributes.emplace_back(key, JsonScalar(j[key]));
    if (j.contains("properties"))
        JsonProperties(j["properties"], out);
    if (type == "tilelayer") {
        // data refers into out.children, and another child added to out while it is in use could
        // move the vector and leave the reference dangling. The properties are already in place at
        // this point.
        CXmlNode& data = out.children.emplace_back();
        data.name = "data";
        // Encoding and compression are stated once for the layer, not for its chunks. They go on
        // the data node here, and TileLayer hands them on to the chunks.
        if (j.contains("chunks") && j["chunks"].is_array()) {
            if (j.contains("encoding"))
                data.attributes.emplace_back("encoding", JsonScalar(j["encoding"]));
            else
                data.attributes.emplace_back("encoding", "csv");
            if (j.contains("compression"))
                data.attributes.emplace_back("compression", JsonScalar(j["compression"]));
            for (const nlohmann::json& c : j["chunks"]) {
                if (!c.is_object())
                    continue;
                CXmlNode& chunk = data.children.emplace_back();
                chunk.name = "chunk";
                for (const char* key : {"x", "y", "width", "height"})
                    if (c.contains(key))
                        chunk.attributes.emplace_back(key, JsonScalar(c[key]));
                // JsonData writes attributes as well as text, so it fills a scratch node of which
                // the text alone is kept.
                CXmlNode scratch;
                if (c.contains("data"))
                    JsonData(j, c["data"], scratch);
                chunk.text = std::move(scratch.text);
            }
        } else if (j.contains("data")) {
            JsonData(j, j["data"], data);
        }
    } else if (type == "objectgroup") {
        if (j.contains("objects") && j["objects"].is_array())
            for (const nlohmann::json& o : j["objects"])
                if (o.is_object())
                    JsonObject(o, out.children.emplace_back());
    } else if (type == "group") {
        // A false from a nested layer ends the whole conversion, and LoadTree gives up the
        // half-built tree.
        if (j.contains("layers") && j["layers"].is_array())
            for (const nlohmann::json& l : j["layers"])
                if (!JsonLayer(l, out.children.emplace_back(), depth + 1))
                    return false;
    }
    return true;
}

bool JsonMap(const nlohmann::json& j, CXmlNode& map)
{
    map.name = "map";
    for (const char* key : {"orientation", "width", "height", "tilewidth", "tileheight", "infinite", "backgroundcolor"})
        if (j.contains(key))
            map.attributes.emplace_back(key, JsonScalar(j[key]));
    if (j.contains("properties"))
        JsonProperties(j["properties"], map);
    if (j.contains("tilesets") && j["tilesets"].is_array())
        for (const nlohmann::json& t : j["tilesets"])
            if (t.is_object())
                JsonTileset(t, map.children.emplace_back());
    if (j.contains("layers") && j["layers"].is_array())
        for (const nlohmann::json& l : j["layers"])
            if (!JsonLayer(l, map.children.emplace_back(), 1))
                return false;
    return true;
}

// ---- Reading the tree

struct CRawLayer {
    std::string name;
    // Visibility, opacity and offsets already include those of the enclosing groups; Layers
    // combines them on its way down.
    bool visible = true;
    double opacity = 1.0;
    int32_t offsetx = 0, offsety = 0;
    std::string tint;
    std::vector<CMapProperty> properties;
    bool objects = false;
    std::shared_ptr<CAnimation> objectMap;
    // A copy of the whole object group element. It holds names, rotation and properties that
    // objectMap has no place for, and the savers write the objects from it.
    std::shared_ptr<const CXmlNode> source;
    // Tile layers: ids over the map's extent, row by row.
    std::vector<uint32_t> gids;
    // The group holding the layer, when it holds frames ("Frame 1", ...): its name.
    std::string frameGroup;
    // The place among the frames of frameGroup, counted from 0: "Frame 3" gives 2. It is -1 for a
    // layer that is not a frame.
    int frame = -1;
};

// Position and size in tiles, in the map's own coordinates, which may be negative. Once read, gids
// holds w * h ids row by row.
struct CChunk {
    int32_t x = 0, y = 0, w = 0, h = 0;
    std::vector<uint32_t> gids;
};

// Works in passes. Map reads the header and the tilesets, Layers flattens the layer tree into raw,
// and Finish turns raw into the stack. Companion layers and the extent of an infinite map can be
// settled once the layers are all known, so nothing reaches the stack before Finish. One Reader
// serves one load, since raw and the counters are not reset.
struct Reader {
    Reader(CMapLayers& layers, std::string file) : out(layers), mapFile(std::move(file)) {}
    CMapLayers& out;
    std::string mapFile;     // OS path of the map
    bool console = false;    // the map was written from a console map: cells carry offsets
    bool infinite = false;
    int32_t width = 0, height = 0;
    int32_t originX = 0, originY = 0;  // an infinite map's top-left tile
    std::vector<CRawLayer> raw;
    // Has the same length and order as raw: a raw layer adds one entry, which is empty for object
    // layers and for finite maps. Finish pairs the two by index, so a new kind of raw layer has to
    // add its entry too.
    std::vector<std::vector<CChunk>> chunks;  // an infinite map's, per raw layer
    std::vector<std::string> diagonal;        // cells turned on their diagonal, as "layer (x, y)"
    std::string imageLayers;                  // the names of the image layers, which are not read
    int diagonalCount = 0;

    HRESULT Map(const CXmlNode& map);
    HRESULT TileSet(const CXmlNode& node, const std::string& namingFile, int32_t firstgid, CTileSet& set);
    HRESULT Layers(const CXmlNode& parent, int32_t offsetx, int32_t offsety, double opacity, bool visible,
                   const std::string& frameGroup);
    HRESULT TileLayer(const CXmlNode& layer, CRawLayer& r);
    HRESULT Data(const CXmlNode& data, const std::string& layerName, int64_t count, std::vector<uint32_t>& gids);
    void Objects(const CXmlNode& group, CRawLayer& r);
    HRESULT Finish();
};

std::vector<CMapProperty> PropertiesOf(const CXmlNode& n)
{
    // A value may stand in an attribute or, as text of several lines does, in the element's
    // content. The attribute wins when it is present, even if it is empty.
    std::vector<CMapProperty> props;
    if (const CXmlNode* p = n.Child("properties"))
        for (const CXmlNode& e : p->children)
            if (e.name == "property")
                props.push_back({e.Text("name"), e.Text("type"), e.Attribute("value") ? e.Text("value") : e.text});
    return props;
}

// namingFile is the file that mentions the picture: the tileset's own file when it has one,
// otherwise the map. firstgid comes from the map, as the same tileset file can start at a
// different id in another map.
HRESULT Reader::TileSet(const CXmlNode& node, const std::string& namingFile, int32_t firstgid, CTileSet& set)
{
    set.firstgid = firstgid;
    set.name = node.Text("name");
    set.tilewidth = IntAttr(node, "tilewidth");
    set.tileheight = IntAttr(node, "tileheight");
    // Gaps and offsets out of range are pulled into it, while a bad tile size refuses the tileset
    // further down, as nothing can be cut without one.
    set.spacing = std::clamp(IntAttr(node, "spacing"), 0, int32_t(kMaxSide));
    set.margin = std::clamp(IntAttr(node, "margin"), 0, int32_t(kMaxSide));
    set.columns = IntAttr(node, "columns");
    set.tilecount = IntAttr(node, "tilecount");
    set.properties = PropertiesOf(node);
    if (const CXmlNode* o = node.Child("tileoffset")) {
        set.offsetx = std::clamp(IntAttr(*o, "x"), -int32_t(kMaxSide), int32_t(kMaxSide));
        set.offsety = std::clamp(IntAttr(*o, "y"), -int32_t(kMaxSide), int32_t(kMaxSide));
    }
    const CXmlNode* image = node.Child("image");
    if (!image) {
        for (const CXmlNode& t : node.children)
            if (t.name == "tile" && t.Child("image"))
                return RefuseFile("the tileset \"" + set.name +
                                  "\" is a collection of images; Gesso reads tilesets cut from one picture");
        return RefuseFile("the tileset \"" + set.name + "\" has no picture");
    }
    if (set.tilewidth <= 0 || set.tileheight <= 0 || set.tilewidth > kMaxSide || set.tileheight > kMaxSide)
        return RefuseFile("the tileset \"" + set.name + "\" has no tile size");
    set.image = Resolve(namingFile, image->Text("source"));
    set.imagewidth = IntAttr(*image, "width");
    set.imageheight = IntAttr(*image, "height");
    set.trans = image->Text("trans");
    if (!set.trans.empty() && set.trans[0] == '#')
        set.trans.erase(0, 1);
    // A console map takes its blocks from its block file, so the picture need not exist. The tile
    // size has been checked and the picture's path recorded by now.
    if (console)
        return S_OK;  // the cells come from the block set the map names
    const CFilePath picture = PathOf(set.image);
    if (!hostfile::Exists(set.image))
        return RefuseFile("the picture \"" + image->Text("source") + "\" of the tileset \"" + set.name + "\" is not there");
    // The inner scope ends before RefuseFile is called, so the refusal that names the tileset is
    // raised outside it, in place of the picture loader's own error.
    bool read = false;
    {
        CFileErrorScope inner;
        read = SUCCEEDED(LoadTileSetImage(set, picture));
        inner.Discard();
    }
    if (!read)
        return RefuseFile("the picture \"" + image->Text("source") + "\" of the tileset \"" + set.name +
                          "\" cannot be read");
    return S_OK;
}

// Reads one block of data, a whole layer or a chunk, and gives exactly count ids or refuses the
// file. An empty encoding means one tile element for a cell, with a missing gid read as 0, the
// empty cell.
HRESULT Reader::Data(const CXmlNode& data, const std::string& layerName, int64_t count, std::vector<uint32_t>& gids)
{
    const std::string encoding = data.Text("encoding");
    const std::string compression = data.Text("compression");
    gids.clear();
    const std::string named = "the layer \"" + layerName + "\"";
    if (encoding.empty()) {
        if (!compression.empty())
            return RefuseFile(named + " is compressed without an encoding");
        for (const CXmlNode& t : data.children)
            if (t.name == "tile" && int64_t(gids.size()) < count)
                gids.push_back(uint32_t(std::strtoul(t.Text("gid", "0").c_str(), nullptr, 10)));
    } else if (encoding == "csv") {
        if (!compression.empty())
            return RefuseFile(named + " is compressed CSV, which the map editors do not write");
        const std::string& t = data.text;
        size_t i = 0;
        // The condition lets one id past count in before the loop stops, so text with far more ids
        // is not read to its end. The resize at the end of the method cuts that one off.
        while (i < t.size() && int64_t(gids.size()) <= count) {
            while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\r' || t[i] == '\t'))
                ++i;
            if (i >= t.size())
                break;
            // The number is read wider than an id, so one past 32 bits is caught and not wrapped.
            // Ids with flip bits are large: 2147483649 is 0x80000001, tile 1 flipped across. A
            // minus sign is refused, as from_chars does not take one for an unsigned type.
            uint64_t v = 0;
            auto [p, ec] = std::from_chars(t.data() + i, t.data() + t.size(), v);
            if (ec != std::errc() || v > UINT32_MAX)
                return RefuseFile(named + " holds CSV that is not a list of tile ids");
            gids.push_back(uint32_t(v));
            i = size_t(p - t.data());
            while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\r' || t[i] == '\t'))
                ++i;
            // A comma at the very end is accepted. Two in a row are not: the second fails to parse
            // as a number on the next round.
            if (i < t.size() && t[i] == ',')
                ++i;
            else if (i < t.size())
                return RefuseFile(named + " holds CSV that is not a list of tile ids");
        }
    } else if (encoding == "base64") {
        std::string bytes;
        if (!DecodeBase64(data.text, &bytes))
            return RefuseFile(named + " holds data that is not base64");
        // An id takes four bytes, so a layer of 100 x 50 needs 20000. The callers have put the
        // size through SizeWithinLimits before count arrives here. The same figure limits the
        // decompressors, so a small file cannot expand without bound.
        const size_t need = size_t(count) * 4;
        std::string expanded;
        bool tooLong = false;
        if (compression == "zlib" || compression == "gzip") {
            // windowBits picks the wrapper zlib expects: MAX_WBITS for a zlib header, 16 more for
            // a gzip one.
            if (!Inflate(bytes, compression == "zlib" ? MAX_WBITS : 16 + MAX_WBITS, need, &expanded, &tooLong))
                return RefuseFile(named + " holds " + compression + " data that does not decompress");
            bytes.swap(expanded);
        } else if (compression == "zstd") {
            if (!Unzstd(bytes, need, &expanded, &tooLong))
                return RefuseFile(named + " holds zstd data that does not decompress");
            bytes.swap(expanded);
        } else if (!compression.empty()) {
            return RefuseFile(named + " has the unknown compression \"" + compression + "\"");
        }
        const size_t n = std::min(bytes.size(), need) / 4;
        gids.resize(n);
        // The bytes are joined by hand, lowest first, so the result does not depend on the
        // machine's byte order: 01 00 00 80 gives 0x80000001. The uint8_t casts keep a byte of
        // 0x80 or more from being sign-extended.
        for (size_t k = 0; k < n; ++k)
            gids[k] = uint32_t(uint8_t(bytes[4 * k])) | uint32_t(uint8_t(bytes[4 * k + 1])) << 8 |
                      uint32_t(uint8_t(bytes[4 * k + 2])) << 16 | uint32_t(uint8_t(bytes[4 * k + 3])) << 24;
    } else {
        return RefuseFile(named + " has the unknown encoding \"" + encoding + "\"");
    }
    if (int64_t(gids.size()) < count)
        return RefuseFile(named + " ends after " + std::to_string(gids.size()) + " of its " + std::to_string(count) +
                          " cells");
    gids.resize(size_t(count));
    return S_OK;
}

HRESULT Reader::TileLayer(const CXmlNode& layer, CRawLayer& r)
{
    const CXmlNode* data = layer.Child("data");
    if (!data)
        return RefuseFile("the layer \"" + r.name + "\" has no data");
    if (infinite) {
        std::vector<CChunk> list;
        for (const CXmlNode& c : data->children) {
            if (c.name != "chunk")
                continue;
            CChunk chunk{IntAttr(c, "x"), IntAttr(c, "y"), IntAttr(c, "width"), IntAttr(c, "height"), {}};
            if (chunk.w <= 0 || chunk.h <= 0 || !SizeWithinLimits(chunk.w, chunk.h))
                return RefuseFile("a chunk of the layer \"" + r.name + "\" has no size Gesso reads");
            CXmlNode piece = c;
            // The chunk's own x, y, width and height have been read into chunk, so its attributes
            // can give way to those of the data element, where Data finds the encoding and
            // compression.
            piece.attributes = data->attributes;
            if (HRESULT hr = Data(piece, r.name, int64_t(chunk.w) * chunk.h, chunk.gids); FAILED(hr))
                return hr;
            list.push_back(std::move(chunk));
        }
        chunks.push_back(std::move(list));
        return S_OK;
    }
    chunks.emplace_back();
    // The map's size counts here, not the width and height the layer states. The tile layers of a
    // map thus have equally many ids, and Finish can read a companion layer at the same index as
    // its owner.
    SpendOnLoad(int64_t(width) * height);
    return Data(*data, r.name, int64_t(width) * height, r.gids);
}

// Sorts the objects into one frame: polygons and polylines become paths, points and tile objects
// become sprites, and the rest, ellipses included, become boxes. Missing or unreadable numbers
// count as 0 and do not refuse the file.
void Reader::Objects(const CXmlNode& group, CRawLayer& r)
{
    auto objects = std::make_shared<CAnimation>();
    CFrame& frame = objects->frames.emplace_back();
    for (const CXmlNode& o : group.children) {
        if (o.name != "object")
            continue;
        SpendOnLoad(1);
        // Clamping to 1e9 before rounding keeps the value within int32_t. The sum of an object's
        // place and a point's, at most 2e9, fits as well.
        const int32_t x = int32_t(std::lround(std::clamp(DoubleOf(o.Text("x"), 0), -1e9, 1e9)));
        const int32_t y = int32_t(std::lround(std::clamp(DoubleOf(o.Text("y"), 0), -1e9, 1e9)));
        const CXmlNode* poly = o.Child("polygon") ? o.Child("polygon") : o.Child("polyline");
        if (poly) {
            CPath& path = frame.paths.emplace_back();
            std::istringstream points(poly->Text("points"));
            std::string pair;
            while (points >> pair) {
                // Points are relative to their object: an object at 10, 20 with the points "0,0
                // 16,8" gives 10, 20 and 26, 28. A word without a comma is skipped.
                const size_t comma = pair.find(',');
                if (comma == std::string::npos)
                    continue;
                CPathPoint& p = path.points.emplace_back();
                p.x = x + int32_t(std::lround(std::clamp(DoubleOf(pair.substr(0, comma), 0), -1e9, 1e9)));
                p.y = y + int32_t(std::lround(std::clamp(DoubleOf(pair.substr(comma + 1), 0), -1e9, 1e9)));
            }
        } else if (o.Child("point") || o.Attribute("gid")) {
            CSprite& s = frame.sprites.emplace_back();
            s.x = x;
            s.y = y;
            const uint32_t gid = uint32_t(std::strtoul(o.Text("gid", "0").c_str(), nullptr, 10));
            // A gid of 5 gives 4, and an object without one, such as a point, gives -1. In
            // special, the lowest bit is the vertical flip and the next one the horizontal.
            s.objdefn = int32_t(gid & kIdMask) - 1;
            s.special = (gid & kFlipV ? 1 : 0) | (gid & kFlipH ? 2 : 0);
        } else {
            CBox& b = frame.boxes.emplace_back();
            b.x = x;
            b.y = y;
            b.sizex = int32_t(std::lround(std::clamp(DoubleOf(o.Text("width"), 0), 0.0, 1e9)));
            b.sizey = int32_t(std::lround(std::clamp(DoubleOf(o.Text("height"), 0), 0.0, 1e9)));
            b.type = IntAttr(o, "type");
        }
    }
    r.objects = true;
    r.objectMap = std::move(objects);
    r.source = std::make_shared<const CXmlNode>(group);
}

// Walks the tree depth first and flattens the groups: offsets add up, opacities multiply, and a
// hidden group hides what it holds. A layer at offset 8 and opacity 0.5 in a group at offset 16
// and opacity 0.5 comes out at 24 and 0.25. An ordinary group leaves no other trace, so it is not
// written back as a group.
HRESULT Reader::Layers(const CXmlNode& parent, int32_t offsetx, int32_t offsety, double opacity, bool visible,
                       const std::string& frameGroup)
{
    for (const CXmlNode& n : parent.children) {
        if (n.name == "imagelayer")
            imageLayers += (imageLayers.empty() ? "\"" : ", \"") + n.Text("name") + "\"";
        if (n.name != "layer" && n.name != "objectgroup" && n.name != "group")
            continue;
        // The sum is made in 64 bits and clamped at each level, so deep nesting cannot overflow
        // it.
        const int32_t ox = int32_t(std::clamp<int64_t>(int64_t(offsetx) + int32_t(std::lround(std::clamp(DoubleOf(n.Text("offsetx"), 0), -1e9, 1e9))), -kMaxSide * 64, kMaxSide * 64));
        const int32_t oy = int32_t(std::clamp<int64_t>(int64_t(offsety) + int32_t(std::lround(std::clamp(DoubleOf(n.Text("offsety"), 0), -1e9, 1e9))), -kMaxSide * 64, kMaxSide * 64));
        const double op = opacity * std::clamp(DoubleOf(n.Text("opacity"), 1.0), 0.0, 1.0);
        const bool vis = visible && n.Text("visible", "1") != "0";
        if (n.name == "group") {
            // A group of "Frame 1", "Frame 2" ... holds the frames of one map.
            bool frames = false;
            // The layers directly in this group are looked at, not those further down. Without a
            // "Frame 1" among them the group passes on an empty frameGroup, so its layers are
            // plain ones even when it stands inside a group of frames.
            for (const CXmlNode& c : n.children)
                if (c.name == "layer" && c.Text("name") == std::string(kFramePrefix) + "1")
                    frames = true;
            if (HRESULT hr = Layers(n, ox, oy, op, vis, frames ? n.Text("name") : std::string()); FAILED(hr))
                return hr;
            continue;
        }
        CRawLayer r;
        r.name = n.Text("name");
        r.visible = vis;
        r.opacity = op;
        r.offsetx = ox;
        r.offsety = oy;
        r.tint = n.Text("tintcolor");
        r.properties = PropertiesOf(n);
        // Object layers keep an empty frameGroup, even within a group of frames, so Finish puts
        // them on the stack by themselves.
        if (n.name == "objectgroup") {
            Objects(n, r);
            chunks.emplace_back();
        } else {
            if (HRESULT hr = TileLayer(n, r); FAILED(hr))
                return hr;
            // Every layer of a group of frames belongs to it: the frames and their priority and
            // attribute layers.
            r.frameGroup = frameGroup;
            if (!frameGroup.empty() && r.name.rfind(kFramePrefix, 0) == 0) {
                // The number is turned back into text and compared with the name. IntOf also gets
                // a number from "Frame 03" and "Frame 1 priority", but neither matches, and both
                // stay at -1.
                const int k = IntOf(r.name.substr(std::strlen(kFramePrefix)), 0);
                if (k >= 1 && r.name == kFramePrefix + std::to_string(k))
                    r.frame = k - 1;
            }
        }
        raw.push_back(std::move(r));
    }
    return S_OK;
}

// The order of the steps matters: the properties settle console, TileSet consults console, and
// Finish needs the sorted tilesets and the raw layers.
HRESULT Reader::Map(const CXmlNode& map)
{
    if (map.name != "map")
        return RefuseFile("it is not a map of the map editors (its root is not a map)");
    const std::string orientation = map.Text("orientation", "orthogonal");
    if (orientation != "orthogonal")
        return RefuseFile("it is " + std::string(orientation == "isometric" ? "an " : "a ") + orientation +
                          " map; Gesso reads orthogonal maps only");
    width = IntAttr(map, "width");
    height = IntAttr(map, "height");
    infinite = IntAttr(map, "infinite") != 0;
    out.tilewidth = IntAttr(map, "tilewidth");
    out.tileheight = IntAttr(map, "tileheight");
    out.backgroundcolor = map.Text("backgroundcolor");
    out.properties = PropertiesOf(map);
    // Files the properties name are taken from the map's folder, and written from the new one.
    for (CMapProperty& p : out.properties)
        if (p.type == "file")
            p.value = Resolve(mapFile, p.value);
    if (out.tilewidth <= 0 || out.tileheight <= 0 || out.tilewidth > kMaxSide || out.tileheight > kMaxSide)
        return RefuseFile("the map has no tile size");
    // The size an infinite map states is not checked, because Finish replaces it with the extent
    // of the chunks.
    if (!infinite && (width <= 0 || height <= 0 || !SizeWithinLimits(width, height)))
        return RefuseFile("a map of " + std::to_string(width) + " x " + std::to_string(height) +
                          " tiles is larger than Gesso opens");
    // This one property decides how ids are read: with it a cell is a block of a console block
    // set, without it a tile counted through the tilesets.
    console = FindProperty(out.properties, "blockfile") != nullptr;

    out.tilesets = std::make_shared<CTileSets>();
    out.tilesets->grid1x = out.tilesets->grid2x = out.tilewidth;
    out.tilesets->grid1y = out.tilesets->grid2y = out.tileheight;
    for (const CXmlNode& n : map.children) {
        if (n.name != "tileset")
            continue;
        const int32_t firstgid = IntAttr(n, "firstgid", 1);
        CTileSet set;
        if (const std::string* source = n.Attribute("source")) {
            set.source = Resolve(mapFile, *source);
            std::string bytes;
            bool read = false;
            {
                CFileErrorScope inner;
                read = hostfile::Exists(set.source) && SUCCEEDED(ReadBytes(PathOf(set.source), &bytes));
                inner.Discard();
            }
            if (!read)
                return RefuseFile("the tileset \"" + *source + "\" is not there");
            CXmlNode root;
            std::string why;
            // JSON is told from XML by which of "{" and "<" comes first; one that is not found
            // gives npos and so counts as last. Text with neither goes to the XML branch and is
            // refused there. The extension ".tsx" settles it without a look at the text.
            const bool json = fs::path(set.source).extension() != ".tsx" && !bytes.empty() && bytes.find('<') > bytes.find('{');
            if (json) {
                // With false as its last argument parse does not throw on bad text but returns a
                // discarded value, hence the test that follows.
                nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
                if (j.is_discarded() || !j.is_object())
                    return RefuseFile("the tileset \"" + *source + "\" is not JSON");
                try {
                    JsonTileset(j, root);
                } catch (const nlohmann::json::exception&) {
                    return RefuseFile("the tileset \"" + *source + "\" is not a tileset");
                }
            } else if (!ParseXmlTree(bytes, &root, &why) || root.name != "tileset") {
                return RefuseFile("the tileset \"" + *source + "\" cannot be read: " + (why.empty() ? "it is not a tileset" : why));
            }
            if (HRESULT hr = TileSet(root, set.source, firstgid, set); FAILED(hr))
                return hr;
        } else if (HRESULT hr = TileSet(n, mapFile, firstgid, set); FAILED(hr)) {
            return hr;
        }
        out.tilesets->sets.push_back(std::move(set));
    }
    // The sort is stable, so tilesets with the same first id keep the order of the file. After it,
    // front() is the tileset with the lowest first id.
    std::stable_sort(out.tilesets->sets.begin(), out.tilesets->sets.end(),
                     [](const CTileSet& a, const CTileSet& b) { return a.firstgid < b.firstgid; });
    if (out.tilesets->sets.size() > 0)
        out.tilesets->filePath = PathOf(out.tilesets->sets.front().image);
    if (HRESULT hr = Layers(map, 0, 0, 1.0, true, {}); FAILED(hr))
        return hr;
    return Finish();
}

// The cell a global id gives: in a map written from a console map, the block of its tileset with
// that tileset's palette offset; otherwise the global id less one, an empty cell -1.
CMapCell CellOf(uint32_t value, const CTileSets& sets, bool console)
{
    // In a console map a tileset that starts at 257 makes id 260 its block 3. In other maps blocks
    // count through the tilesets together, so id 5 is block 4. A console id of 0, or one that
    // belongs to no tileset, leaves the block and palette offset as constructed.
    CMapCell cell;
    const uint32_t gid = value & kIdMask;
    if (console) {
        if (const CTileSet* set = gid ? sets.SetOf(gid) : nullptr) {
            cell.block = int32_t(gid - uint32_t(set->firstgid));
            if (const std::string* offset = FindProperty(set->properties, "paletteoffset"))
                cell.paletteOffset = IntOf(*offset);
        }
    } else {
        cell.block = int32_t(gid) - 1;
    }
    if (value & kFlipH)
        cell.flags |= CMapCell::kHFlip;
    if (value & kFlipV)
        cell.flags |= CMapCell::kVFlip;
    return cell;
}

// Runs once, after Layers. It lays an infinite map out on one grid, ties companion layers to their
// owners and builds the stack. The find helper hands out pointers into raw, so raw must not grow
// in here.
HRESULT Reader::Finish()
{
    if (infinite) {
        // The extent is the union of every chunk.
        int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        // The edges are kept in 64 bits, because x + w of a chunk near the int32_t limit would
        // overflow. Two chunks 16 wide at x = -16 and x = 0 give x0 = -16, x1 = 16 and a width of
        // 32.
        for (const auto& list : chunks)
            for (const CChunk& c : list) {
                x0 = std::min<int64_t>(x0, c.x);
                y0 = std::min<int64_t>(y0, c.y);
                x1 = std::max<int64_t>(x1, int64_t(c.x) + c.w);
                y1 = std::max<int64_t>(y1, int64_t(c.y) + c.h);
            }
        // With no chunk at all the starting values are still in place, and the map becomes a
        // single empty cell.
        if (x0 == INT64_MAX) {
            x0 = y0 = 0;
            x1 = y1 = 1;
        }
        if (!SizeWithinLimits(x1 - x0, y1 - y0))
            return RefuseFile("the chunks of the map span more tiles than Gesso opens");
        width = int32_t(x1 - x0);
        height = int32_t(y1 - y0);
        originX = int32_t(x0);
        originY = int32_t(y0);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i].objects)
                continue;
            SpendOnLoad(int64_t(width) * height);
            // Cells that no chunk covers stay 0, the empty id. Places are taken relative to x0 and
            // y0, so the top-left tile of the extent lands at index 0. Where chunks overlap, the
            // later one wins.
            raw[i].gids.assign(size_t(width) * size_t(height), 0);
            for (const CChunk& c : chunks[i])
                for (int32_t r = 0; r < c.h; ++r)
                    for (int32_t k = 0; k < c.w; ++k)
                        raw[i].gids[size_t(int64_t(c.y) - y0 + r) * size_t(width) + size_t(int64_t(c.x) - x0 + k)] =
                            c.gids[size_t(r) * size_t(c.w) + size_t(k)];
        }
    }
    out.width = width;
    out.height = height;
    const CMapProperty* system = nullptr;
    for (const CMapProperty& p : out.properties)
        if (p.name == "system")
            system = &p;

    // Layers named after another with " priority" or " attributes" belong to it.
    auto find = [&](const std::string& name, const std::string& group) -> CRawLayer* {
        // The group is compared as well as the name, since two animated layers use the same names
        // inside their groups: "Frame 1 priority" has to find the "Frame 1" of its own group.
        for (CRawLayer& r : raw)
            if (!r.objects && r.name == name && r.frameGroup == group)
                return &r;
        return nullptr;
    };
    std::vector<bool> merged(raw.size(), false);
    // A layer counts as a companion when its owner exists. "Sky priority" is folded into a "Sky"
    // of the same group, and stays a layer of its own when there is none.
    for (size_t i = 0; i < raw.size(); ++i)
        for (const char* suffix : {kPrioritySuffix, kAttributesSuffix}) {
            const std::string& n = raw[i].name;
            const size_t len = std::strlen(suffix);
            if (!raw[i].objects && n.size() > len && n.compare(n.size() - len, len, suffix) == 0 &&
                find(n.substr(0, n.size() - len), raw[i].frameGroup))
                merged[i] = true;
        }

    const CTileSets& sets = *out.tilesets;
    const CTileSet* attributeSet = nullptr;
    for (const CTileSet& s : sets.sets)
        if (const std::string* a = FindProperty(s.properties, "attributes"); a && *a == "true")
            attributeSet = &s;

    // The companions are read with the same index as the cells, which holds because the tile
    // layers have width * height ids by now, in finite and infinite maps alike.
    auto cellsOf = [&](const CRawLayer& r, CMapData& frame) {
        frame.SetSize(width, height);
        const CRawLayer* priority = find(r.name + kPrioritySuffix, r.frameGroup);
        const CRawLayer* attributes = find(r.name + kAttributesSuffix, r.frameGroup);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const size_t at = size_t(y) * size_t(width) + size_t(x);
                const uint32_t v = r.gids[at];
                CMapCell& cell = frame.cells[at];
                cell = CellOf(v, sets, console);
                if (v & kFlipD) {
                    if (int(diagonal.size()) < kMaxDiagonalNamed)
                        diagonal.push_back("\"" + r.name + "\" (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                    ++diagonalCount;
                }
                // Which tile the priority layer shows does not matter; a cell that is not empty
                // there sets the flag.
                if (priority && (priority->gids[at] & kIdMask))
                    cell.flags |= CMapCell::kPriority;
                if (attributes) {
                    const uint32_t a = attributes->gids[at] & kIdMask;
                    // Attributes count from the first id of the tileset marked with "attributes":
                    // if that is 513, id 516 is attribute 3. Without such a tileset they count
                    // from 1. An empty cell gives 0.
                    const int32_t first = attributeSet ? attributeSet->firstgid : 1;
                    cell.attribute = a >= uint32_t(first) ? int32_t(a - uint32_t(first)) : 0;
                }
            }
    };

    const std::string* blockfile = FindProperty(out.properties, "blockfile");
    const std::string* attributefile = FindProperty(out.properties, "attributefile");
    auto makeMap = [&](const std::string&) {
        auto m = std::make_shared<CMapAnimation>();
        if (console) {
            auto grid = [&](const char* name, int32_t def) {
                const std::string* v = FindProperty(out.properties, name);
                return v ? IntOf(*v, def) : def;
            };
            const int32_t g1x = grid("grid1x", 8), g1y = grid("grid1y", 8);
            // The second grid falls back to the first. BuildFromFiles is given how many steps of
            // the first grid fit in one of the second: 16 over 8 gives 2. The inner max prevents a
            // division by 0, and the outer one keeps the ratio at 1 or more.
            const int32_t g2x = grid("grid2x", g1x), g2y = grid("grid2y", g1y);
            m->filePath = PathOf(mapFile);
            // A property of type "file" was already resolved in Map. Since mapFile is a full path,
            // its value is absolute by now and Resolve leaves it in place; for an untyped property
            // this call is the one that counts.
            m->BuildFromFiles(PathOf(Resolve(mapFile, *blockfile)),
                              PathOf(attributefile ? Resolve(mapFile, *attributefile) : std::string()),
                              std::max(g2x / std::max(g1x, 1), 1), std::max(g2y / std::max(g1y, 1), 1));
            // The grids are set after BuildFromFiles, so the values from the properties are the
            // ones that remain.
            m->grid1x = g1x;
            m->grid1y = g1y;
            m->grid2x = g2x;
            m->grid2y = g2y;
            if (const std::string* extra = FindProperty(out.properties, "extrafile"))
                m->extraFilePath = PathOf(Resolve(mapFile, *extra));
            if (system)
                if (const CSystemRecord* s = TypeRegistry().FindSystemByName(system->value))
                    m->systemtype = s->guid;
            if (const std::string* colours = FindProperty(out.properties, "colours")) {
                std::vector<uint32_t> list;
                std::istringstream words(*colours);
                std::string word;
                // Colours past kMaxColours are left unread. A leading "#" is stepped over by
                // adding the comparison's 1 to the pointer, and the top byte is forced on:
                // "#FF8000" gives 0xFF0000 + 0x8000 with 0xFF above it, 0xFFFF8000.
                while (words >> word && list.size() < size_t(kMaxColours))
                    list.push_back(0xFF000000u | uint32_t(std::strtoul(word.c_str() + (word[0] == '#'), nullptr, 16)));
                m->palette.SetColours(int(list.size()), list.data());
            }
        } else {
            // There is no block file here. Block numbers run through the tilesets together, and
            // the layers' maps are given one shared set of them, not copies.
            m->BuildFromFiles(CFilePath(), CFilePath(), 1, 1);
            m->blockSource = out.tilesets;
            m->grid1x = m->grid2x = out.tilewidth;
            m->grid1y = m->grid2y = out.tileheight;
        }
        // A speed that cannot be read keeps the value the map already has.
        if (const std::string* speed = FindProperty(out.properties, "speed"))
            m->speed = DoubleOf(*speed, m->speed);
        return m;
    };

    for (size_t i = 0; i < raw.size(); ++i) {
        if (merged[i])
            continue;
        CRawLayer& r = raw[i];
        if (r.frame > 0 || (!r.frameGroup.empty() && r.frame < 0))
            continue;  // taken with its group's first frame
        CStackLayer layer;
        layer.name = r.frame == 0 ? r.frameGroup : r.name;
        layer.visible = r.visible;
        layer.opacity = r.opacity;
        layer.offsetx = r.offsetx;
        layer.offsety = r.offsety;
        layer.tint = r.tint;
        layer.properties = r.properties;
        if (r.objects) {
            layer.kind = CStackLayer::Kind::Objects;
            layer.objects = r.objectMap;
            layer.source = r.source;
            out.layers.push_back(std::move(layer));
            continue;
        }
        layer.map = makeMap(layer.name);
        if (r.frame == 0) {
            // Frames are placed by the number in their name, not by their order in the file. With
            // "Frame 1" and "Frame 3" the entry between them stays null and becomes a blank frame
            // of the map's size, so later frames keep their number.
            std::vector<const CRawLayer*> frames;
            for (const CRawLayer& f : raw)
                if (f.frameGroup == r.frameGroup && f.frame >= 0) {
                    if (size_t(f.frame) >= frames.size())
                        frames.resize(size_t(f.frame) + 1, nullptr);
                    frames[size_t(f.frame)] = &f;
                    layer.visible = layer.visible || f.visible;
                }
            for (const CRawLayer* f : frames) {
                CMapData& frame = layer.map->maps.emplace_back();
                if (f)
                    cellsOf(*f, frame);
                else
                    frame.SetSize(width, height);
            }
            layer.visible = true;
        } else {
            cellsOf(r, layer.map->maps.emplace_back());
        }
        out.layers.push_back(std::move(layer));
    }
    // Image layers do not refuse the map; their names go together into one warning.
    if (!imageLayers.empty())
        NoteLoadWarning(PathOf(mapFile), "image layers are not read: " + imageLayers);
    if (diagonalCount > 0 && CLoadContext::Current()) {
        std::string cells;
        for (size_t k = 0; k < diagonal.size(); ++k)
            cells += (k == 0 ? "" : ", ") + diagonal[k];
        if (diagonalCount > int(diagonal.size()))
            cells += " and " + std::to_string(diagonalCount - int(diagonal.size())) + " more";
        NoteLoadWarning(PathOf(mapFile), std::string(diagonalCount == 1 ? "a cell is" : "cells are") +
                                             " turned on the diagonal, which a cell cannot show; kept unturned: " + cells);
    }
    return S_OK;
}

HRESULT LoadTree(CMapLayers& layers, const CFilePath& path, bool json)
{
    return RunLoad(path, [&]() -> HRESULT {
        std::string bytes;
        if (HRESULT hr = ReadBytes(path, &bytes); FAILED(hr))
            return hr;
        // The gzip signature decides, not the file name, so a compressed map is recognised under
        // another extension too, and in either format.
        if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0x1F && uint8_t(bytes[1]) == 0x8B) {
            std::string plain;
            bool tooLong = false;
            // Inflate also returns true when the output passes its limit, so tooLong has to be
            // tested beside it; otherwise a cut-off map would go on to the parser.
            if (!Inflate(bytes, 16 + MAX_WBITS, size_t(kMaxFileBytes), &plain, &tooLong) || tooLong)
                return RefuseFile("the gzip-compressed map does not decompress");
            bytes.swap(plain);
        }
        CXmlNode root;
        if (json) {
            nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
            if (j.is_discarded() || !j.is_object())
                return RefuseFile("it is not JSON");
            // A tileset's JSON is an object as well; the "type" member tells the two apart.
            if (Member(j, "type") != "map")
                return RefuseFile("its JSON is not a map of the map editors");
            // Members of unexpected types are taken as text above; anything else the library
            // throws on refuses the file.
            bool nested = false;
            try {
                nested = !JsonMap(j, root);
            } catch (const nlohmann::json::exception&) {
                return RefuseFile("its JSON is not a map of the map editors");
            }
            if (nested)
                return RefuseFile("its layers nest deeper than Gesso reads");
        } else {
            // A byte order mark is stepped over for this test, while ParseXmlTree gets the bytes
            // from their start. An empty file, or one of white space alone, has no first character
            // and is refused here.
            const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
            const size_t first = bytes.find_first_not_of(" \t\r\n", start);
            if (first == std::string::npos || bytes[first] != '<')
                return RefuseFile("it is not an XML file");
            std::string why;
            if (!ParseXmlTree(bytes, &root, &why))
                return RefuseFile(why);
        }
        // layers is not cleared until the file has parsed, so text that does not parse leaves it
        // as it was. A refusal by the Reader comes later and can leave it partly filled.
        layers = CMapLayers();
        // The Reader gets the full path because Resolve takes the references in the map from that
        // file's folder.
        Reader reader{layers, Narrow(hostfile::FullPathOnDisk(path.Join()))};
        return reader.Map(root);
    });
}

// ---- Writing

struct CWrittenSet {
    const CTileSet* set;
    std::string image;   // the reference the map writes
};

// Writes the pictures of the tilesets made from block sets beside the map; the references the map
// writes to every tileset's picture.
HRESULT WriteImages(const CMapLayers& layers, const std::string& mapFile, std::vector<std::string>* references)
{
    // references runs parallel to the tilesets. Even a tileset kept in a file of its own adds an
    // entry, since the savers index the list with the tileset's position.
    references->clear();
    if (!layers.tilesets)
        return S_OK;
    fs::path stem = fs::path(mapFile).stem();
    if (stem.extension() == ".tmx")
        stem = stem.stem();  // "level.tmx.gz" gives "level-blocks.png" too
    for (const CTileSet& s : layers.tilesets->sets) {
        // An empty image marks a tileset without a picture file. Its pixels are written beside the
        // map, under the map's name and its own: "level-blocks.png" for "level.tmx" and the
        // tileset "blocks". A tileset that has a picture is referred to where it stands.
        std::string target = s.image;
        if (target.empty()) {
            target = (fs::path(mapFile).parent_path() / (stem.string() + "-" + s.name + ".png")).string();
            CBitmapData picture;
            // The picture holds 24 bits a pixel, so the top byte of the stored pixels is masked
            // off.
            picture.image.Resize(s.width, s.height, 24);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    picture.image.SetPixel(x, y, int32_t(s.pixels[size_t(y) * size_t(s.width) + size_t(x)] & 0xFFFFFF));
            CFileErrorScope inner;
            if (HRESULT hr = SavePng(picture, PathOf(target)); FAILED(hr)) {
                inner.Discard();
                return RefuseFile("the tileset picture \"" + fs::path(target).filename().string() + "\" cannot be written");
            }
        }
        references->push_back(Relative(mapFile, target));
    }
    return S_OK;
}

// The ids of one layer's frame, and of its priority and attribute layers when it has them.
struct CLayerIds {
    std::vector<uint32_t> cells, priority, attributes;
    bool hasPriority = false, hasAttributes = false;
};

// The reverse of CellOf. A console cell goes to the tileset with its palette offset: if that
// starts at 257, block 3 flipped across gives 0x80000104. When two tilesets have the offset the
// later one wins, and when none has it the result is 0.
uint32_t GidOf(const CMapCell& c, const CMapLayers& layers, bool console)
{
    uint32_t gid = 0;
    if (console) {
        for (const CTileSet& s : layers.tilesets->sets)
            if (const std::string* o = FindProperty(s.properties, "paletteoffset"); o && IntOf(*o) == c.paletteOffset)
                gid = uint32_t(s.firstgid) + uint32_t(std::max(c.block, 0));
    } else {
        gid = c.block >= 0 ? uint32_t(c.block) + 1 : 0;
    }
    // An empty cell is written as a plain 0, without the flips it may still carry.
    if (gid == 0)
        return 0;
    return (gid & kIdMask) | (c.flags & CMapCell::kHFlip ? kFlipH : 0) | (c.flags & CMapCell::kVFlip ? kFlipV : 0);
}

CLayerIds IdsOf(const CMapData& frame, const CMapLayers& layers, bool console)
{
    CLayerIds ids;
    const size_t n = frame.cells.size();
    ids.cells.resize(n);
    ids.priority.resize(n);
    ids.attributes.resize(n);
    // 0 can stand for "no attribute tileset" because the ids of tiles start at 1.
    uint32_t attributeFirst = 0;
    for (const CTileSet& s : layers.tilesets->sets)
        if (const std::string* a = FindProperty(s.properties, "attributes"); a && *a == "true")
            attributeFirst = uint32_t(s.firstgid);
    for (size_t i = 0; i < n; ++i) {
        const CMapCell& c = frame.cells[i];
        ids.cells[i] = GidOf(c, layers, console);
        if (c.flags & CMapCell::kPriority) {
            ids.hasPriority = true;
            // Finish tests the priority layer for an id other than 0. The cell's own id serves for
            // that, and an empty cell with the flag needs a 1 in its place or the flag would be
            // lost.
            ids.priority[i] = ids.cells[i] ? ids.cells[i] : 1;
        }
        // It takes one attribute other than 0 for the layer to be written. Once it is, attribute 0
        // goes out as the first tile of the attribute tileset and not as an empty cell: from 513
        // on, attribute 3 is id 516.
        if (attributeFirst && c.attribute != 0)
            ids.hasAttributes = true;
        if (attributeFirst)
            ids.attributes[i] = attributeFirst + uint32_t(std::max(c.attribute, 0));
    }
    return ids;
}

// The ids 1 to 6 at width 3 give the rows "1,2,3," and "4,5,6", with a line break before, between
// and after them. The comma stays at the end of a row, and the last id has none.
std::string Csv(const std::vector<uint32_t>& ids, int width)
{
    std::string text = "\n";
    for (size_t i = 0; i < ids.size(); ++i) {
        text += std::to_string(ids[i]);
        if (i + 1 < ids.size())
            text.push_back(',');
        if (width > 0 && (i + 1) % size_t(width) == 0)
            text.push_back('\n');
    }
    return text;
}

std::string Number(double v)
{
    std::ostringstream s;
    s.precision(6);
    s << v;
    return s.str();
}

// The same test as in Reader::Map, so a map is written with the numbering it will be read back
// with.
bool IsConsole(const CMapLayers& layers)
{
    return FindProperty(layers.properties, "blockfile") != nullptr;
}

// One written tile layer: a name, visibility and ids; what both writers take.
struct CWrittenLayer {
    std::string name;
    bool visible = true;
    // Both pointers are borrowed: layer from the map being saved, ids from the frames of the
    // CWrittenGroup that holds this entry.
    const CStackLayer* layer = nullptr;  // the opacity, offsets and properties
    const std::vector<uint32_t>* ids = nullptr;
};

// The tile layers one stack layer writes: its frames (in a group), priority and attributes.
struct CWrittenGroup {
    std::string group;                 // empty: the layers stand at the top
    // Owns the ids that layers points into. A copy of the struct would still point at the frames
    // of the one it was copied from, so it has to be moved or used in place.
    std::vector<CLayerIds> frames;
    std::vector<CWrittenLayer> layers;
};

// frames is filled completely before the first pointer into it is taken, as a push_back could move
// the elements. Returning g keeps the pointers valid, because the vector's storage goes along with
// it.
CWrittenGroup GroupOf(const CStackLayer& l, const CMapLayers& layers)
{
    CWrittenGroup g;
    const bool console = IsConsole(layers);
    const auto& maps = l.map->maps;
    for (const CMapData& m : maps)
        g.frames.push_back(IdsOf(m, layers, console));
    const bool frames = maps.size() > 1;
    if (frames)
        g.group = l.name;
    for (size_t k = 0; k < g.frames.size(); ++k) {
        const std::string name = frames ? kFramePrefix + std::to_string(k + 1) : l.name;
        // Of several frames the first alone is written visible, so that an editor does not show
        // them on top of each other. The attribute layer is hidden in either case, as its tiles
        // stand for numbers.
        const bool visible = frames ? k == 0 : l.visible;
        g.layers.push_back({name, visible, &l, &g.frames[k].cells});
        if (g.frames[k].hasPriority)
            g.layers.push_back({name + kPrioritySuffix, visible, &l, &g.frames[k].priority});
        if (g.frames[k].hasAttributes)
            g.layers.push_back({name + kAttributesSuffix, false, &l, &g.frames[k].attributes});
    }
    return g;
}

// File properties as references from the file written.
std::vector<CMapProperty> WrittenProperties(const std::vector<CMapProperty>& props, const std::string& writtenFile)
{
    // Works on a copy, so the map in memory keeps its whole paths. Reader::Map undoes this step
    // with Resolve when the file is loaded.
    std::vector<CMapProperty> out = props;
    for (CMapProperty& p : out)
        if (p.type == "file")
            p.value = Relative(writtenFile, p.value);
    return out;
}

void WriteXmlProperties(std::string& out, const std::vector<CMapProperty>& props, const std::string& indent)
{
    if (props.empty())
        return;
    out += indent + "<properties>\n";
    for (const CMapProperty& p : props) {
        out += indent + " <property name=\"" + EscapeXml(p.name) + "\"";
        if (!p.type.empty())
            out += " type=\"" + EscapeXml(p.type) + "\"";
        out += " value=\"" + EscapeXml(p.value) + "\"/>\n";
    }
    out += indent + "</properties>\n";
}

// An element as XML, its attributes and children as read.
void WriteNode(std::string& out, const CXmlNode& n, const std::string& indent)
{
    out += indent + "<" + n.name;
    for (const auto& [k, v] : n.attributes)
        out += " " + k + "=\"" + EscapeXml(v) + "\"";
    // Trimming removes the line breaks and indents that surround child elements. For white space
    // alone find_first_not_of gives npos, so the first erase empties the text, and in the second
    // npos + 1 wraps to 0.
    std::string text = n.text;
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    if (n.children.empty() && text.empty()) {
        out += "/>\n";
        return;
    }
    out += ">";
    if (!text.empty())
        out += EscapeXml(text);
    if (!n.children.empty()) {
        out += "\n";
        for (const CXmlNode& c : n.children)
            WriteNode(out, c, indent + " ");
        out += indent;
    }
    out += "</" + n.name + ">\n";
}

// An attribute's value as the JSON forms write it: numbers as numbers, the rest as text.
nlohmann::json JsonValue(const std::string& v)
{
    if (v.empty())
        return v;
    // The number has to use up the whole text: "12" becomes 12 and "1.5" becomes 1.5, while "12px"
    // stays text. "inf" and "nan" parse as doubles but have no form in JSON, so they stay text
    // too.
    int64_t i = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
    if (ec == std::errc() && p == v.data() + v.size())
        return i;
    double d = 0;
    auto [q, ec2] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec2 == std::errc() && q == v.data() + v.size() && std::isfinite(d))
        return d;
    return v;
}

nlohmann::json JsonPropertiesOf(const CXmlNode& n)
{
    nlohmann::json a = nlohmann::json::array();
    for (const CMapProperty& p : PropertiesOf(n))
        a.push_back({{"name", p.name}, {"type", p.type.empty() ? "string" : p.type}, {"value", p.value}});
    return a;
}

// An object of an object layer as the JSON forms write it.
nlohmann::json JsonObjectOf(const CXmlNode& o)
{
    nlohmann::json j = nlohmann::json::object();
    // These four members are text whatever they look like: an object named "12" must not come out
    // as the number 12.
    for (const auto& [k, v] : o.attributes)
        j[k] = k == "name" || k == "type" || k == "class" || k == "template" ? nlohmann::json(v) : JsonValue(v);
    // JSON has true or false here, where the loop above has made a number of "0" or "1".
    if (j.contains("visible"))
        j["visible"] = o.Text("visible") != "0";
    for (const CXmlNode& c : o.children) {
        if (c.name == "point" || c.name == "ellipse") {
            j[c.name] = true;
        } else if (c.name == "polygon" || c.name == "polyline") {
            // The reverse of JsonObject: "0,0 16,8" becomes two objects with x and y. A word
            // without a comma is left out.
            nlohmann::json points = nlohmann::json::array();
            std::istringstream words(c.Text("points"));
            std::string pair;
            while (words >> pair)
                if (const size_t comma = pair.find(','); comma != std::string::npos)
                    points.push_back({{"x", DoubleOf(pair.substr(0, comma), 0)}, {"y", DoubleOf(pair.substr(comma + 1), 0)}});
            j[c.name] = points;
        } else if (c.name == "properties") {
            // The object is passed and not c, because PropertiesOf looks for the "properties"
            // child of the node it gets.
            j["properties"] = JsonPropertiesOf(o);
        }
    }
    return j;
}

bool Gzip(std::string_view in, std::string* out)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the largest size the output can reach, so a single deflate call with
    // Z_FINISH completes the stream and no loop is needed. The buffer is then cut to the bytes
    // really written.
    out->assign(deflateBound(&z, uLong(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = uInt(out->size());
    const int status = deflate(&z, Z_FINISH);
    out->resize(z.total_out);
    deflateEnd(&z);
    return status == Z_STREAM_END;
}

HRESULT WriteText(const CFilePath& path, const std::string& text)
{
    CBinaryFile file;
    if (HRESULT hr = file.OpenWrite(path.Join(), kBufferSize); FAILED(hr))
        return hr;
    file.WriteBlock(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
    // The result of Close is passed on, so a failure it reports counts as a failed save.
    return file.Close();
}

}  // namespace

// The caller chooses the format. JSON given to LoadTmx is refused because it does not start with
// "<", and XML given to LoadTmj because it does not parse as JSON.
HRESULT LoadTmx(CMapLayers& layers, const CFilePath& path) { return LoadTree(layers, path, false); }
HRESULT LoadTmj(CMapLayers& layers, const CFilePath& path) { return LoadTree(layers, path, true); }

// The document is put together in memory and written at the end, so a refusal on the way leaves an
// existing map file as it was.
HRESULT SaveTmx(const CMapLayers& layers, const CFilePath& path)
{
    if (!layers.tilesets)
        return RefuseFile("the map has no tilesets to write");
    const std::string mapFile = OsPath(path);
    std::vector<std::string> images;
    // The pictures come first: the references to them go into the text, and a picture that cannot
    // be written ends the save before the map file is opened.
    if (HRESULT hr = WriteImages(layers, mapFile, &images); FAILED(hr))
        return hr;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    int nextId = 1;
    out += "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           std::to_string(layers.width) + "\" height=\"" + std::to_string(layers.height) + "\" tilewidth=\"" +
           std::to_string(layers.tilewidth) + "\" tileheight=\"" + std::to_string(layers.tileheight) + "\" infinite=\"0\"";
    if (!layers.backgroundcolor.empty())
        out += " backgroundcolor=\"" + EscapeXml(layers.backgroundcolor) + "\"";
    out += ">\n";
    WriteXmlProperties(out, WrittenProperties(layers.properties, mapFile), " ");
    for (size_t i = 0; i < layers.tilesets->sets.size(); ++i) {
        const CTileSet& s = layers.tilesets->sets[i];
        // A tileset of its own file stays there, named from the map's new place.
        if (!s.source.empty()) {
            out += " <tileset firstgid=\"" + std::to_string(s.firstgid) + "\" source=\"" +
                   EscapeXml(Relative(mapFile, s.source)) + "\"/>\n";
            continue;
        }
        out += " <tileset firstgid=\"" + std::to_string(s.firstgid) + "\" name=\"" + EscapeXml(s.name) +
               "\" tilewidth=\"" + std::to_string(s.tilewidth) + "\" tileheight=\"" + std::to_string(s.tileheight) + "\"";
        if (s.spacing) out += " spacing=\"" + std::to_string(s.spacing) + "\"";
        if (s.margin) out += " margin=\"" + std::to_string(s.margin) + "\"";
        out += " tilecount=\"" + std::to_string(s.tilecount) + "\" columns=\"" + std::to_string(s.columns) + "\">\n";
        if (s.offsetx || s.offsety)
            out += "  <tileoffset x=\"" + std::to_string(s.offsetx) + "\" y=\"" + std::to_string(s.offsety) + "\"/>\n";
        WriteXmlProperties(out, s.properties, "  ");
        out += "  <image source=\"" + EscapeXml(images[i]) + "\"";
        if (!s.trans.empty())
            out += " trans=\"" + EscapeXml(s.trans) + "\"";
        out += " width=\"" + std::to_string(s.width) + "\" height=\"" + std::to_string(s.height) + "\"/>\n";
        out += " </tileset>\n";
    }
    // Appends to out and takes the next id, so the calls have to come in the order in which the
    // elements stand. The ids are digits, commas and line breaks, which need no escaping.
    auto layerXml = [&](const CWrittenLayer& w, const std::string& indent) {
        const CStackLayer& l = *w.layer;
        out += indent + "<layer id=\"" + std::to_string(nextId++) + "\" name=\"" + EscapeXml(w.name) + "\" width=\"" +
               std::to_string(layers.width) + "\" height=\"" + std::to_string(layers.height) + "\"";
        // Defaults are left out of the file. Layers reads a missing attribute as visible, opacity
        // 1 and offset 0.
        if (!w.visible) out += " visible=\"0\"";
        if (l.opacity < 1.0) out += " opacity=\"" + Number(l.opacity) + "\"";
        if (!l.tint.empty()) out += " tintcolor=\"" + EscapeXml(l.tint) + "\"";
        if (l.offsetx) out += " offsetx=\"" + std::to_string(l.offsetx) + "\"";
        if (l.offsety) out += " offsety=\"" + std::to_string(l.offsety) + "\"";
        out += ">\n";
        WriteXmlProperties(out, l.properties, indent + " ");
        out += indent + " <data encoding=\"csv\">" + Csv(*w.ids, layers.width) + indent + " </data>\n";
        out += indent + "</layer>\n";
    };
    for (const CStackLayer& l : layers.layers) {
        if (l.kind == CStackLayer::Kind::Objects) {
            out += " <objectgroup id=\"" + std::to_string(nextId++) + "\" name=\"" + EscapeXml(l.name) + "\"";
            if (!l.visible) out += " visible=\"0\"";
            if (l.opacity < 1.0) out += " opacity=\"" + Number(l.opacity) + "\"";
            if (l.offsetx) out += " offsetx=\"" + std::to_string(l.offsetx) + "\"";
            if (l.offsety) out += " offsety=\"" + std::to_string(l.offsety) + "\"";
            // These come from the element as it was read; a layer without one has nothing to write
            // for them.
            if (l.source)
                for (const auto& [k, v] : l.source->attributes)
                    if (k == "color" || k == "tintcolor" || k == "draworder")
                        out += " " + k + "=\"" + EscapeXml(v) + "\"";
            out += ">\n";
            WriteXmlProperties(out, l.properties, "  ");
            // The element takes precedence over objects. The frame's boxes, sprites and paths are
            // written when there is no element.
            if (l.source) {
                for (const CXmlNode& o : l.source->children)
                    if (o.name == "object")
                        WriteNode(out, o, "  ");
            } else if (l.objects && !l.objects->frames.empty()) {
                const CFrame& f = l.objects->frames.front();
                for (const CBox& b : f.boxes)
                    out += "  <object x=\"" + std::to_string(b.x) + "\" y=\"" + std::to_string(b.y) + "\" width=\"" +
                           std::to_string(b.sizex) + "\" height=\"" + std::to_string(b.sizey) + "\"/>\n";
                for (const CSprite& s : f.sprites)
                    out += "  <object x=\"" + std::to_string(s.x) + "\" y=\"" + std::to_string(s.y) + "\">\n   <point/>\n  </object>\n";
                // Points are written relative to the first: a path through 10, 10 and 30, 10
                // becomes an object at 10, 10 with the points "0,0 20,0", and Objects adds the
                // place back. A path without points has no place to write and is skipped.
                for (const CPath& p : f.paths) {
                    if (p.points.empty())
                        continue;
                    std::string points;
                    for (const CPathPoint& q : p.points)
                        points += (points.empty() ? "" : " ") + std::to_string(q.x - p.points[0].x) + "," +
                                  std::to_string(q.y - p.points[0].y);
                    out += "  <object x=\"" + std::to_string(p.points[0].x) + "\" y=\"" + std::to_string(p.points[0].y) +
                           "\">\n   <polyline points=\"" + points + "\"/>\n  </object>\n";
                }
            }
            out += " </objectgroup>\n";
            continue;
        }
        if (!l.map)
            continue;
        const CWrittenGroup g = GroupOf(l, layers);
        if (!g.group.empty()) {
            // The group carries no opacity or offset, because its layers do. Written on both, they
            // would be combined by Layers on loading, and an opacity of 0.5 would come back as
            // 0.25.
            out += " <group id=\"" + std::to_string(nextId++) + "\" name=\"" + EscapeXml(g.group) + "\">\n";
            for (const CWrittenLayer& w : g.layers)
                layerXml(w, "  ");
            out += " </group>\n";
        } else {
            for (const CWrittenLayer& w : g.layers)
                layerXml(w, " ");
        }
    }
    out += "</map>\n";
    if (path.ExtensionIs(std::string_view(".gz"))) {
        std::string packed;
        if (!Gzip(out, &packed))
            return RefuseFile("the map cannot be compressed");
        return WriteText(path, packed);
    }
    return WriteText(path, out);
}

// Writes the same layers under the same names as SaveTmx, sharing WriteImages and GroupOf with it.
// The members themselves are set out in both methods, so a new field has to be added to each.
HRESULT SaveTmj(const CMapLayers& layers, const CFilePath& path)
{
    if (!layers.tilesets)
        return RefuseFile("the map has no tilesets to write");
    const std::string mapFile = OsPath(path);
    std::vector<std::string> images;
    if (HRESULT hr = WriteImages(layers, mapFile, &images); FAILED(hr))
        return hr;
    using nlohmann::json;
    auto props = [](const std::vector<CMapProperty>& list) {
        json a = json::array();
        for (const CMapProperty& p : list)
            a.push_back({{"name", p.name}, {"type", p.type.empty() ? "string" : p.type}, {"value", p.value}});
        return a;
    };
    int nextId = 1;
    // nlohmann::json makes an object of a braced list whose entries are pairs starting with a
    // string. Lists that may be empty are made with json::array() elsewhere in this method, so
    // they are written as [] and not as null.
    json map = {{"type", "map"}, {"version", "1.8"}, {"orientation", "orthogonal"}, {"renderorder", "right-down"},
                {"width", layers.width}, {"height", layers.height}, {"tilewidth", layers.tilewidth},
                {"tileheight", layers.tileheight}, {"infinite", false}};
    if (!layers.backgroundcolor.empty())
        map["backgroundcolor"] = layers.backgroundcolor;
    if (!layers.properties.empty())
        map["properties"] = props(WrittenProperties(layers.properties, mapFile));
    json sets = json::array();
    for (size_t i = 0; i < layers.tilesets->sets.size(); ++i) {
        const CTileSet& s = layers.tilesets->sets[i];
        if (!s.source.empty()) {
            sets.push_back({{"firstgid", s.firstgid}, {"source", Relative(mapFile, s.source)}});
            continue;
        }
        json t = {{"firstgid", s.firstgid}, {"name", s.name}, {"tilewidth", s.tilewidth}, {"tileheight", s.tileheight},
                  {"spacing", s.spacing}, {"margin", s.margin}, {"tilecount", s.tilecount}, {"columns", s.columns},
                  {"image", images[i]}, {"imagewidth", s.width}, {"imageheight", s.height}};
        if (s.offsetx || s.offsety)
            t["tileoffset"] = {{"x", s.offsetx}, {"y", s.offsety}};
        if (!s.trans.empty())
            t["transparentcolor"] = "#" + s.trans;
        if (!s.properties.empty())
            t["properties"] = props(s.properties);
        sets.push_back(std::move(t));
    }
    map["tilesets"] = std::move(sets);
    // The ids go out as an array of numbers, which JsonData turns into CSV text on loading.
    auto tileLayer = [&](const CWrittenLayer& w) {
        const CStackLayer& l = *w.layer;
        json j = {{"type", "tilelayer"}, {"id", nextId++}, {"name", w.name}, {"width", layers.width},
                  {"height", layers.height}, {"x", 0}, {"y", 0}, {"visible", w.visible}, {"opacity", l.opacity},
                  {"data", *w.ids}};
        if (l.offsetx) j["offsetx"] = l.offsetx;
        if (l.offsety) j["offsety"] = l.offsety;
        if (!l.tint.empty()) j["tintcolor"] = l.tint;
        if (!l.properties.empty()) j["properties"] = props(l.properties);
        return j;
    };
    json list = json::array();
    for (const CStackLayer& l : layers.layers) {
        if (l.kind == CStackLayer::Kind::Objects) {
            json objects = json::array();
            if (l.source) {
                for (const CXmlNode& o : l.source->children)
                    if (o.name == "object")
                        objects.push_back(JsonObjectOf(o));
            } else if (l.objects && !l.objects->frames.empty()) {
                const CFrame& f = l.objects->frames.front();
                for (const CBox& b : f.boxes)
                    objects.push_back({{"x", b.x}, {"y", b.y}, {"width", b.sizex}, {"height", b.sizey}});
                for (const CSprite& s : f.sprites)
                    objects.push_back({{"x", s.x}, {"y", s.y}, {"point", true}});
                for (const CPath& p : f.paths) {
                    if (p.points.empty())
                        continue;
                    json points = json::array();
                    for (const CPathPoint& q : p.points)
                        points.push_back({{"x", q.x - p.points[0].x}, {"y", q.y - p.points[0].y}});
                    objects.push_back({{"x", p.points[0].x}, {"y", p.points[0].y}, {"polyline", points}});
                }
            }
            json g = {{"type", "objectgroup"}, {"id", nextId++}, {"name", l.name}, {"visible", l.visible},
                      {"opacity", l.opacity}, {"x", 0}, {"y", 0}, {"objects", objects}};
            if (l.offsetx) g["offsetx"] = l.offsetx;
            if (l.offsety) g["offsety"] = l.offsety;
            if (!l.properties.empty()) g["properties"] = props(l.properties);
            list.push_back(std::move(g));
            continue;
        }
        if (!l.map)
            continue;
        const CWrittenGroup g = GroupOf(l, layers);
        if (!g.group.empty()) {
            json inner = json::array();
            for (const CWrittenLayer& w : g.layers)
                inner.push_back(tileLayer(w));
            // inner is built first, so the group's id is higher than those of its layers, unlike
            // in SaveTmx; ids have to differ, not to follow the order. Visible and opacity 1 leave
            // the layers' own values unchanged when Layers combines them.
            list.push_back({{"type", "group"}, {"id", nextId++}, {"name", g.group}, {"visible", true}, {"opacity", 1},
                            {"layers", inner}});
        } else {
            for (const CWrittenLayer& w : g.layers)
                list.push_back(tileLayer(w));
        }
    }
    map["layers"] = std::move(list);
    // nlohmann::json keeps the members of an object sorted by name, so they come out in
    // alphabetical order and not as they were set above.
    return WriteText(path, map.dump(1) + "\n");
}
