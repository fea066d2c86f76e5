// File paths split into their parts, and the relative references one file keeps to another.
#include "io/filepath.h"

#include <vector>

namespace {

constexpr size_t npos = WString::npos;

// Both separators count alike: paths come from this host with '/', stored references use '\'.
bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }
bool SameUnit(char16_t a, char16_t b) { return a == b || (IsSep(a) && IsSep(b)); }

size_t LastSep(const WString& s)
{
    return s.find_last_of(u"\\/");
}

bool HasDrive(const WString& s)
{
    return s.size() >= 2 && s[0] != 0 && s[1] == u':';
}

// References written into files use '\' whatever the host's separator.
WString StoredForm(WString s)
{
    for (char16_t& c : s)
        if (c == u'/')
            c = u'\\';
    return s;
}

bool SameText(const WString& a, const WString& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameUnit(a[i], b[i]))
            return false;
    return true;
}

// Up to and including the last separator, or empty.
WString DirectoryOf(const WString& s)
{
    size_t sep = LastSep(s);
    return sep == npos ? WString() : s.substr(0, sep + 1);
}

// Where the top of a directory ends: after the drive and its root separator, or after the leading
// separators of a path without a drive.
size_t RootLength(const WString& dir)
{
    if (HasDrive(dir))
        return dir.size() > 2 && IsSep(dir[2]) ? 3 : 2;
    size_t n = 0;
    while (n < dir.size() && n < 2 && IsSep(dir[n]))
        ++n;
    return n;
}

// Removes the last directory; the top stays where it is.
void Climb(WString& dir)
{
    size_t root = RootLength(dir);
    if (dir.size() <= root)
        return;
    if (IsSep(dir.back()))
        dir.pop_back();
    size_t sep = LastSep(dir);
    dir.resize(sep == npos || sep + 1 < root ? root : sep + 1);
}

bool StartsWith(const WString& s, size_t pos, std::u16string_view prefix)
{
    if (s.size() - pos < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (!SameUnit(s[pos + i], prefix[i]))
            return false;
    return true;
}

}  // namespace

CFilePath& CFilePath::operator=(const CFilePath& other)
{
    if (this != &other) {
        WString joined = other.Join();
        Clear();
        Split(joined);
    }
    return *this;
}

void CFilePath::Split(const WString& path)
{
    // Every field is replaced, so Join() always gives the path back.
    Clear();
    WString s = path;
    size_t sep = LastSep(s);
    size_t dot = s.rfind(u'.');
    if (dot != npos && (sep == npos || dot > sep)) {
        extension = s.substr(dot);
        s.resize(dot);
    }
    if (s.size() > 2 && !(IsSep(s[0]) && IsSep(s[1])) && s[1] == u':') {
        drive = s.substr(0, 2);
        s.erase(0, 2);
    }
    sep = LastSep(s);
    if (sep == npos) {
        name = s;
    } else {
        directory = s.substr(0, sep + 1);
        name = s.substr(sep + 1);
    }
}

WString CFilePath::Join() const
{
    return drive + directory + name + extension;
}

void CFilePath::SetNarrow(std::string_view path)
{
    Split(Widen(path));
}

void CFilePath::Clear()
{
    drive.clear();
    directory.clear();
    name.clear();
    extension.clear();
}

bool CFilePath::ExtensionIs(const WString& ext) const
{
    return ToUpper(extension) == ToUpper(ext);
}

bool CFilePath::ExtensionIs(std::string_view ext) const
{
    return ExtensionIs(Widen(ext));
}

WString MakeReference(const WString& base, const WString& target)
{
    // Same name stem beside the base: "#" and the rest. Only the dot that resolving cuts the stem at
    // qualifies, so that names with several dots come back unchanged.
    size_t baseSep = LastSep(base);
    size_t nameStart = baseSep == npos ? 0 : baseSep + 1;
    size_t stemEnd = base.rfind(u'.');
    if (stemEnd != npos && stemEnd > nameStart && stemEnd < target.size()) {
        bool same = true;
        for (size_t i = 0; i <= stemEnd && same; ++i)
            same = SameUnit(base[i], target[i]);
        if (same)
            return u"#" + StoredForm(target.substr(stemEnd));
    }

    if (base.empty() || target.empty() || !SameUnit(base[0], target[0]))
        return StoredForm(target);

    WString a = DirectoryOf(base);
    WString b = DirectoryOf(target);
    if (SameText(a, b))
        return StoredForm(target.substr(a.size()));

    // i: just after the last separator the two directories share. A path without a drive has its root
    // separator at index 0 where a drive's root stands at index 2.
    bool drive = HasDrive(base);
    size_t i = drive ? 2 : 0;
    for (size_t j = 0; j < a.size() && j < b.size() && SameUnit(a[j], b[j]); ++j)
        if (IsSep(a[j]))
            i = j + 1;

    if (drive && i <= 3)
        return StoredForm(target.substr(2));  // relative to the drive
    if (!drive && i <= 1)
        return StoredForm(target);  // only the root in common: the whole path

    WString ref;
    for (size_t j = i; j < a.size(); ++j)
        if (IsSep(a[j]))
            ref += u"..\\";
    return ref + StoredForm(target.substr(i));
}

WString ResolveReference(const WString& base, const WString& ref)
{
    if (ref.empty())
        return {};
    bool absolute = (ref.size() >= 2 && ref[0] != 0 && ref[1] == u':') ||
                    (ref.size() >= 2 && IsSep(ref[0]) && IsSep(ref[1]));
    if (absolute)
        return ToUpper(ref);

    size_t baseSep = LastSep(base);
    WString dir = DirectoryOf(base);
    WString fileName = base.substr(baseSep == npos ? 0 : baseSep + 1);
    size_t dot = fileName.rfind(u'.');
    WString stem = dot != npos && dot >= 1 ? fileName.substr(0, dot) : fileName;

    size_t pos = 0;
    if (IsSep(ref[0])) {
        dir = HasDrive(base) ? base.substr(0, 2) : WString();
    } else {
        for (;;) {
            if (StartsWith(ref, pos, u".\\")) {
                pos += 2;
            } else if (StartsWith(ref, pos, u"..\\")) {
                pos += 3;
                Climb(dir);
            } else {
                break;
            }
        }
    }

    // The resolved path is a path of this host: it takes the base's separator.
    char16_t sepChar = baseSep != npos ? base[baseSep] : u'\\';
    WString result = dir;
    for (size_t j = pos; j < ref.size(); ++j) {
        char16_t c = ref[j];
        if (c == u'#')
            result += stem;
        else
            result.push_back(IsSep(c) ? sepChar : c);
    }
    return ToUpper(result);
}

WString ResolveReference(const WString& base, std::string_view ref)
{
    return ResolveReference(base, Widen(ref));
}

WString FromFolderOf(const WString& base, const WString& path)
{
    if (path.empty() || IsSep(path[0]) || HasDrive(path))
        return path;
    size_t cut = base.size();
    while (cut > 0 && !IsSep(base[cut - 1]))
        --cut;
    if (cut == 0)
        return path;   // a base with no folder: the path stays as it is
    const size_t root = IsSep(base[0]) ? 1 : HasDrive(base) && base.size() > 2 && IsSep(base[2]) ? 3 : 0;
    WString folder = base.substr(0, cut);   // ends in a separator
    size_t pos = 0;
    while (pos < path.size()) {
        size_t end = pos;
        while (end < path.size() && !IsSep(path[end]))
            ++end;
        const WString step = path.substr(pos, end - pos);
        if (step == u"..") {
            // Drop the folder's last step; never its root, and a relative folder that has none
            // left to drop goes up instead.
            size_t back = folder.size();
            if (back > root) {
                --back;
                while (back > root && !IsSep(folder[back - 1]))
                    --back;
            }
            const bool up = folder.size() - back == 3 && folder.compare(back, 2, u"..") == 0;
            if (back < folder.size() && !up)
                folder.resize(back);
            else if (root == 0)
                folder += u"../";
        } else if (!step.empty() && step != u".") {
            folder += step;
            if (end < path.size())
                folder += path[end];
        }
        pos = end + 1;
    }
    return folder;
}

WString PathKey(const WString& path)
{
    const WString upper = ToUpper(path);
    WString prefix;
    size_t pos = 0;
    if (HasDrive(upper)) {
        prefix = upper.substr(0, 2);
        pos = 2;
    }
    const bool rooted = pos < upper.size() && IsSep(upper[pos]);
    std::vector<WString> steps;
    while (pos < upper.size()) {
        size_t end = pos;
        while (end < upper.size() && !IsSep(upper[end]))
            ++end;
        WString step = upper.substr(pos, end - pos);
        if (step == u"..") {
            if (!steps.empty() && steps.back() != u"..")
                steps.pop_back();
            else if (!rooted)
                steps.push_back(step);
        } else if (!step.empty() && step != u".") {
            steps.push_back(step);
        }
        pos = end + 1;
    }
    WString key = prefix;
    if (rooted)
        key += u'/';
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            key += u'/';
        key += steps[i];
    }
    return key;
}
