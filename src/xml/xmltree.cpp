// CXmlNode: a small non-recursive XML parser that keeps attributes, for TMX and TSX files.
#include "xml/xmltree.h"

#include <charconv>
#include <cstdint>

namespace {

// Turns XML text into a tree of nodes in one forward pass, using a stack of open elements in place
// of recursion. Each "<" found ends a piece of text, which is decoded into the innermost open
// element, and what follows it decides whether to skip, close or start something. Parsing succeeds
// as soon as the root closes, leaving later bytes unread, and malformed input stops it with a byte
// offset in the error. Lookups on the finished tree scan linearly, and escaping is the reverse of
// the reference decoding.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The code is cut into six-bit groups behind a lead byte whose high bits tell the length: 0xE9
// becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x110000) {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

// Appends text with its entity and character references decoded; an unknown one stays as written.
void AppendDecoded(std::string& out, std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            return;
        }
        out.append(text.substr(i, amp - i));
        const size_t semi = text.find(';', amp);
        // With no semicolon close enough this is a bare ampersand. Only that one character is
        // consumed, so references later in the text are still found.
        if (semi == std::string_view::npos || semi - amp > 12) {
            out.push_back('&');
            i = amp + 1;
            continue;
        }
        const std::string_view ref = text.substr(amp + 1, semi - amp - 1);
        if (ref == "lt") out.push_back('<');
        else if (ref == "gt") out.push_back('>');
        else if (ref == "amp") out.push_back('&');
        else if (ref == "quot") out.push_back('"');
        else if (ref == "apos") out.push_back('\'');
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            uint32_t code = 0;
            const char* first = ref.data() + (hex ? 2 : 1);
            auto [p, ec] = std::from_chars(first, ref.data() + ref.size(), code, hex ? 16 : 10);
            // The number must fill the whole reference: "&#x41;" gives "A", while "&#12x;" or a
            // value too large for 32 bits is copied unchanged.
            if (ec != std::errc() || p != ref.data() + ref.size()) {
                out.append(text.substr(amp, semi - amp + 1));
            } else {
                AppendUtf8(out, code);
            }
        } else {
            out.append(text.substr(amp, semi - amp + 1));
        }
        i = semi + 1;
    }
}

std::string Failure(size_t at)
{
    return "the XML breaks off at byte " + std::to_string(at);
}

}  // namespace

// The first of several equal keys wins. The pointer leads into this node, so it lasts only as long
// as the attribute list is left alone.
const std::string* CXmlNode::Attribute(std::string_view key) const
{
    for (const auto& [k, v] : attributes)
        if (k == key)
            return &v;
    return nullptr;
}

// The default stands in for a missing attribute only; one that is present but empty gives an empty
// string.
std::string CXmlNode::Text(std::string_view key, std::string_view def) const
{
    const std::string* v = Attribute(key);
    return v ? *v : std::string(def);
}

// Looks at direct children only and gives the first of that name, or null.
const CXmlNode* CXmlNode::Child(std::string_view childName) const
{
    for (const CXmlNode& c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

// Both pointers must be valid. The root is cleared first and filled in place, so after a failure
// it can hold a partial tree; the error is written only on failure.
bool ParseXmlTree(std::string_view s, CXmlNode* root, std::string* error)
{
    *root = CXmlNode();
    // These pointers stay valid because only the innermost element gains children, and the nodes
    // that growth could move are its closed ones, no longer on this stack.
    std::vector<CXmlNode*> open;  // the elements entered, innermost last
    size_t elements = 0;
    bool haveRoot = false;
    size_t i = 0;
    auto fail = [&](size_t at) {
        *error = Failure(at);
        return false;
    };
    while (i < s.size()) {
        const size_t lt = s.find('<', i);
        const size_t textEnd = lt == std::string_view::npos ? s.size() : lt;
        // Text around child elements is joined: "<a>x<b/>y</a>" gives a the text "xy". Text before
        // the root is dropped.
        if (!open.empty())
            AppendDecoded(open.back()->text, s.substr(i, textEnd - i));
        if (lt == std::string_view::npos)
            break;
        i = lt;
        // Comments and CDATA are tested before the general "<!" case, since they may contain ">"
        // and end only at their own terminator.
        if (s.compare(i, 4, "<!--") == 0) {
            const size_t end = s.find("-->", i + 4);
            if (end == std::string_view::npos)
                return fail(i);
            i = end + 3;
            continue;
        }
        if (s.compare(i, 9, "<![CDATA[") == 0) {
            const size_t end = s.find("]]>", i + 9);
            if (end == std::string_view::npos)
                return fail(i);
            // CDATA is appended raw, so "&lt;" inside it stays four characters.
            if (!open.empty())
                open.back()->text.append(s.substr(i + 9, end - i - 9));
            i = end + 3;
            continue;
        }
        if (s.compare(i, 2, "<?") == 0 || s.compare(i, 2, "<!") == 0) {
            const size_t end = s.find('>', i);
            if (end == std::string_view::npos)
                return fail(i);
            i = end + 1;
            continue;
        }
        if (s.compare(i, 2, "</") == 0) {
            const size_t end = s.find('>', i);
            if (end == std::string_view::npos || open.empty())
                return fail(i);
            std::string_view name = s.substr(i + 2, end - i - 2);
            // Space before the ">" is allowed, as in "</a >"; otherwise the name must match the
            // innermost open element exactly, case included.
            while (!name.empty() && IsSpace(name.back()))
                name.remove_suffix(1);
            if (name != open.back()->name)
                return fail(i);
            open.pop_back();
            i = end + 1;
            if (open.empty())
                return true;
            continue;
        }
        // A start tag: its name, then name="value" pairs, then ">" or "/>".
        size_t p = i + 1;
        const size_t nameStart = p;
        while (p < s.size() && !IsSpace(s[p]) && s[p] != '>' && s[p] != '/')
            ++p;
        if (p == nameStart || p >= s.size())
            return fail(i);
        // Both limits are checked before a node is made. The depth test applies to self-closing
        // elements too, although they never enter the stack.
        if (++elements > kXmlTreeElements || int(open.size()) >= kXmlTreeDepth) {
            *error = elements > kXmlTreeElements ? "the XML holds more elements than Gesso reads"
                                                 : "the XML nests deeper than Gesso reads";
            return false;
        }
        CXmlNode* node;
        if (open.empty()) {
            if (haveRoot)
                return fail(i);
            haveRoot = true;
            node = root;
        } else {
            open.back()->children.emplace_back();
            node = &open.back()->children.back();
        }
        node->name.assign(s.substr(nameStart, p - nameStart));
        bool closed = false;
        for (;;) {
            while (p < s.size() && IsSpace(s[p]))
                ++p;
            if (p >= s.size())
                return fail(i);
            if (s[p] == '>') {
                ++p;
                break;
            }
            if (s[p] == '/') {
                if (p + 1 >= s.size() || s[p + 1] != '>')
                    return fail(p);
                p += 2;
                closed = true;
                break;
            }
            const size_t keyStart = p;
            while (p < s.size() && !IsSpace(s[p]) && s[p] != '=' && s[p] != '>' && s[p] != '/')
                ++p;
            const std::string_view key = s.substr(keyStart, p - keyStart);
            while (p < s.size() && IsSpace(s[p]))
                ++p;
            // A key without "=" is an error, so an attribute cannot stand without a value.
            if (key.empty() || p >= s.size() || s[p] != '=')
                return fail(p);
            ++p;
            while (p < s.size() && IsSpace(s[p]))
                ++p;
            if (p >= s.size() || (s[p] != '"' && s[p] != '\''))
                return fail(p);
            const char quote = s[p];
            // Only the quote that opened the value ends it, so ">", "/" and the other kind of
            // quote may appear inside.
            const size_t valueEnd = s.find(quote, p + 1);
            if (valueEnd == std::string_view::npos)
                return fail(p);
            std::string value;
            AppendDecoded(value, s.substr(p + 1, valueEnd - p - 1));
            node->attributes.emplace_back(std::string(key), std::move(value));
            p = valueEnd + 1;
        }
        i = p;
        // A self-closing element has no end tag to wait for and is not pushed; as the root, it
        // completes the document.
        if (closed) {
            if (open.empty())
                return true;
        } else {
            open.push_back(node);
        }
    }
    // Reaching the end here means either that no element was found or that some are still open,
    // which is reported at the end of the input.
    if (!haveRoot) {
        *error = "the file holds no XML element";
        return false;
    }
    return fail(s.size());
}

// The apostrophe is left as it is, so an escaped attribute value has to be written between double
// quotes. Escaping "&" keeps text that looks like a reference intact: "&lt;" becomes "&amp;lt;"
// and decodes back to "&lt;".
std::string EscapeXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}
