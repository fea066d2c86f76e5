// The messages of file exceptions.
#include "host/exception.h"

// Returns false with message untouched for none, genericException, removeCurrentDir and unknown
// numbers. CDocument::ReportSaveLoadException then falls back to its default string. A new cause
// therefore needs a case here to get its own text.
bool CFileException::GetErrorMessage(CString& message) const
{
    const char* pattern = nullptr;
    switch (m_cause) {
    case fileNotFound: pattern = "%1 was not found."; break;
    case badPath: pattern = "%1 contains an incorrect path."; break;
    case tooManyOpenFiles: pattern = "%1 could not be opened because there are too many open files."; break;
    case accessDenied: pattern = "Access to %1 was denied."; break;
    case invalidFile: pattern = "An invalid file handle was associated with %1."; break;
    case directoryFull: pattern = "%1 could not be created because the directory is full."; break;
    case badSeek: pattern = "Seek failed on %1."; break;
    case hardIO: pattern = "A hardware I/O error was reported while accessing %1."; break;
    case sharingViolation: pattern = "A sharing violation occurred while accessing %1."; break;
    case lockViolation: pattern = "A locking violation occurred while accessing %1."; break;
    case diskFull: pattern = "Disk full while accessing %1."; break;
    case endOfFile: pattern = "An attempt was made to access %1 past its end."; break;
    default: return false;
    }
    // The file name takes the place of %1: diskFull with "a.map" gives "Disk full while accessing
    // a.map."
    message = AfxFormatPattern(pattern, m_strFileName.c_str());
    return true;
}
