// The framework's exceptions: only file exceptions exist, and only the document reports them.
#pragma once

#include "host/cstring.h"

class CException {
public:
    virtual ~CException() = default;
    // The message of the cause, or false when the cause has none of its own.
    virtual bool GetErrorMessage(CString& message) const { (void)message; return false; }
    void Delete() { delete this; }
};

class CFileException : public CException {
public:
    enum Cause { none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied,
                 invalidFile, removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation,
                 lockViolation, diskFull, endOfFile };

    explicit CFileException(int cause = none, const char* fileName = "") : m_cause(cause), m_strFileName(fileName) {}
    bool GetErrorMessage(CString& message) const override;

    int m_cause;
    CString m_strFileName;
};
