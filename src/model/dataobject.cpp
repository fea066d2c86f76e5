// CDataObject: the base of every model object, with its general information and XML persistence.
#include "model/dataobject.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "io/binaryfile.h"
#include "io/hostfile.h"
#include "io/identity.h"
#include "model/loadcontext.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace {
// The buffer size for writing in SaveXml and for reading in LoadXml alike.
constexpr int kXmlBufferSize = 4096;
}

CDateTime CDateTime::Now()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // The cast to microseconds drops finer clock ticks, so two calls close together can give equal
    // moments.
    return {std::chrono::duration_cast<std::chrono::microseconds>(now).count()};
}

// Division in C++ rounds toward zero, hence the correction by the remainder: -1 microsecond gives
// 0 - 1 = -1, while -1000000 has no remainder and stays -1.
int64_t CDateTime::Seconds() const
{
    // Floor division, so that moments before 1970 fall into the right second.
    return microseconds / 1000000 - (microseconds % 1000000 < 0 ? 1 : 0);
}

CDateTime::Fields CDateTime::Local() const
{
    std::time_t t = std::time_t(Seconds());
    std::tm tm{};
    Fields f;
    // localtime_r fills the caller's own tm, not a shared static one. When it fails, f keeps its
    // defaults, 1970-01-01 00:00:00.
    if (localtime_r(&t, &tm)) {
        // tm counts years from 1900 and months from 0, so 124 and 0 stand for January 2024.
        f.year = tm.tm_year + 1900;
        f.month = tm.tm_mon + 1;
        f.day = tm.tm_mday;
        f.hour = tm.tm_hour;
        f.minute = tm.tm_min;
        f.second = tm.tm_sec;
    }
    return f;
}

std::string CDateTime::Format() const
{
    Fields f = Local();
    char text[64];
    // The widths are minimums: a four-digit year gives 19 characters, and snprintf cuts anything
    // too long for the buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return text;
}

// The modified fields copy the created ones instead of asking again, so both moments of a new
// object are equal. This relies on the class declaring the created fields first, as members are
// initialised in declaration order.
CDataObject::CDataObject(const GUID& guid, const GUID& typeGuid)
    : guid(guid),
      typeGuid(typeGuid),
      created(CDateTime::Now()),
      createdUser(CurrentUserName()),
      createdComputer(CurrentComputerName()),
      modified(created),
      modifiedUser(createdUser),
      modifiedComputer(createdComputer)
{
}

// Written out field by field, unlike the defaulted copy constructor, so a field added to the class
// must be added here too or assignment leaves the old value.
CDataObject& CDataObject::operator=(const CDataObject& other)
{
    if (this == &other)
        return *this;
    guid = other.guid;
    typeGuid = other.typeGuid;
    created = other.created;
    createdUser = other.createdUser;
    createdComputer = other.createdComputer;
    modified = other.modified;
    modifiedUser = other.modifiedUser;
    modifiedComputer = other.modifiedComputer;
    comment = other.comment;
    script = other.script;
    filePath = other.filePath;
    changedSinceSave = other.changedSinceSave;
    selected = other.selected;
    return *this;
}

HRESULT CDataObject::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Object");
    w.WriteWString("comment", comment);
    w.WriteWString("script", script);
    w.EndElement("Object");
    return S_OK;
}

HRESULT CDataObject::ReadXml(CXmlReader& r)
{
    r.OpenElement("Object");
    comment = r.ReadWString("comment", WString());
    script = r.ReadWString("script", WString());
    r.CloseElement("Object");
    return S_OK;
}

HRESULT CDataObject::SaveFile(const CFilePath&)
{
    filePath.Clear();
    return E_NOTIMPL;
}

HRESULT CDataObject::LoadFile(const CFilePath&)
{
    filePath.Clear();
    return E_NOTIMPL;
}

void CDataObject::WarnBeforeSaving(const CFilePath&, CSaveWarnings&) const {}

HRESULT CDataObject::SaveXml(const CFilePath& path)
{
    return SaveXml(path.Join());
}

HRESULT CDataObject::SaveXml(const WString& path)
{
    CBinaryFile file;
    HRESULT hr = file.OpenWrite(path, kXmlBufferSize);
    if (FAILED(hr))
        return hr;
    CXmlWriter writer(file);
    WriteBytes(file, kXmlDeclaration);
    // A virtual call, so the derived class decides what follows the declaration.
    WriteXml(writer);
    // The writer cannot see a failed write; closing can, and a half-written file is no success.
    return file.Close();
}

HRESULT CDataObject::LoadXml(const CFilePath& path)
{
    return LoadXml(path.Join());
}

HRESULT CDataObject::LoadXml(const WString& path)
{
    return RunLoad(CFilePath(path), [&] {
        CBinaryFile file;
        HRESULT hr = file.OpenRead(path, kXmlBufferSize);
        if (FAILED(hr))
            return hr;
        // SaveXml writes the declaration outside the writer, so it is likewise taken off the file
        // before the reader starts.
        ReadUtf8Token(file, ">", {});  // the declaration
        CXmlReader reader(file);
        // Set before ReadXml, so the base is in place while the elements are read.
        reader.SetReferenceBase(hostfile::FullPathOnDisk(path));
        ReadXml(reader);
        file.Close();
        return S_OK;
    });
}
