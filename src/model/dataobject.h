// CDataObject: the base of every model object, with its general information and XML persistence.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "io/filepath.h"
#include "io/guid.h"
#include "io/result.h"
#include "io/wstring.h"

class CSaveWarnings;
class CXmlWriter;
class CXmlReader;

// A moment in time, kept to the microsecond; shown in the local time zone.
struct CDateTime {
    int64_t microseconds = 0;  // since 1970-01-01 00:00 UTC

    static CDateTime Now();
    int64_t Seconds() const;  // whole seconds since 1970, rounded down, as time_t counts them

    struct Fields {
        int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    };
    Fields Local() const;
    std::string Format() const;  // local "YYYY-MM-DD HH:MM:SS"

    friend auto operator<=>(const CDateTime&, const CDateTime&) = default;
};

class CDataObject {
public:
    // Takes the time, user and computer of the moment for both creation and modification.
    CDataObject(const GUID& guid, const GUID& typeGuid);
    // Copies every field, guid, dates, names, texts, path and flags included.
    CDataObject(const CDataObject& other) = default;
    CDataObject& operator=(const CDataObject& other);

    virtual ~CDataObject() = default;
    // The base writes and reads the "Object" element: comment and script.
    virtual HRESULT WriteXml(CXmlWriter& w);
    virtual HRESULT ReadXml(CXmlReader& r);
    // The base handles no file: it empties filePath and answers E_NOTIMPL.
    virtual HRESULT SaveFile(const CFilePath& path);
    virtual HRESULT LoadFile(const CFilePath& path);
    // What a file of path's format would lose or change of the object, said before it is saved
    // (SaveWarnings, model/savewarnings.h); each kind of document says its own. The base: nothing.
    virtual void WarnBeforeSaving(const CFilePath& path, CSaveWarnings& out) const;

    // The whole object as one XML file. SaveXml reports a file that could not be written in full.
    HRESULT SaveXml(const CFilePath& path);
    HRESULT SaveXml(const WString& path);
    HRESULT LoadXml(const CFilePath& path);
    HRESULT LoadXml(const WString& path);

    GUID guid;                     // zero for model objects; registry records carry their own
    GUID typeGuid;                 // the class, one of the type records
    CDateTime created;
    std::string createdUser;
    std::string createdComputer;
    CDateTime modified;            // as created
    std::string modifiedUser;
    std::string modifiedComputer;
    WString comment;
    WString script;
    CFilePath filePath;            // last loaded from or saved to; empty for a new object
    bool changedSinceSave = false;
    bool selected = false;
};
