// CWinApp: the application object with its profile, recent-file list, command line and the
// framework's File New, Open, Print Setup, recent-file and Exit commands.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/cmdtarget.h"
#include "host/cstring.h"

class CDocTemplate;
class CDocument;
class CWnd;

// Where profile settings live: sections of named strings. The Qt host keeps them in QSettings.
class CProfileStore {
public:
    virtual ~CProfileStore() = default;
    virtual bool Read(const std::string& section, const std::string& entry, std::string& value) = 0;
    virtual void Write(const std::string& section, const std::string& entry, const std::string& value) = 0;
    virtual void Remove(const std::string& section, const std::string& entry) = 0;
};

// A profile held in memory, for tests and for running without a store.
class CMemoryProfileStore : public CProfileStore {
public:
    bool Read(const std::string& section, const std::string& entry, std::string& value) override;
    void Write(const std::string& section, const std::string& entry, const std::string& value) override;
    void Remove(const std::string& section, const std::string& entry) override;
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};

// The most recently used files, newest first, without repeats.
class CRecentFileList {
public:
    CRecentFileList(int size, const char* section = "Recent File List", const char* entryFormat = "File%d");

    int GetSize() const { return m_nSize; }
    int GetCount() const { return static_cast<int>(m_files.size()); }
    const CString& operator[](int index) const { return m_files[index]; }
    void Add(const char* path);
    void Remove(int index);
    void ReadList(CProfileStore& store);
    void WriteList(CProfileStore& store) const;
    // Menu text of entry index: "&1 name", shortened to the file name when it is long.
    CString GetMenuText(int index) const;

private:
    int m_nSize;
    std::string m_strSection;
    std::string m_strEntryFormat;
    std::vector<CString> m_files;
};

// The command line as the framework reads it. Only the framework's switches act; what a file
// name does depends on the shell command set before parsing.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileNothing = -1 };

    virtual ~CCommandLineInfo() = default;
    // One argument; flag is true when it began with '/' or '-' (which is then left off).
    virtual void ParseParam(const char* param, bool flag, bool last);

    int m_nShellCommand = FileNew;
    CString m_strFileName;                 // the first file named
    std::vector<CString> m_fileNames;      // every file named, in order (printing takes the first)
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

private:
    int m_nPrintToArgs = 0;
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    // Runs once at start-up; false ends the program.
    virtual bool InitInstance();
    virtual int ExitInstance();

    void AddDocTemplate(CDocTemplate* tmpl);   // the application owns it
    const std::vector<std::unique_ptr<CDocTemplate>>& GetDocTemplates() const { return m_templates; }
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;

    // ---- Profile. ----
    // The store used from now on; the application does not own it. Null gives a memory store.
    void SetProfileStore(CProfileStore* store);
    CProfileStore& GetProfileStore();
    void LoadStdProfileSettings(UINT maxMRU = 4);
    void SaveStdProfileSettings();
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
    virtual void AddToRecentFileList(const char* path);

    // ---- Command line. ----
    void SetCommandLine(std::vector<std::string> args);   // the arguments after the program's name
    void ParseCommandLine(CCommandLineInfo& info);
    // Carries out the shell command; false ends start-up.
    bool ProcessShellCommand(CCommandLineInfo& info);

    // ---- Documents. ----
    virtual CDocument* OpenDocumentFile(const char* path);
    // Opens each file in turn, as file managers ask for "Open with" and drops give them: a
    // relative path is taken from the working folder; the files that do not open are listed in
    // one message after the others have opened.
    void OpenDocumentFiles(const std::vector<CString>& paths);
    // While several files open at once, a failure to open is kept for that one message; false
    // when none are being gathered and the failure is to be told now.
    bool GatherOpenFailure(const CString& path, const CString& message);
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

    // ---- The framework's commands. ----
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    void OnHelpFinder();
    void OnHelp();
    bool OnOpenRecentFile(UINT id);

    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CString m_strAppName;
    bool m_bExitRequested = false;   // set by Exit once every document agreed to close

protected:
    void OnOpenRecentFileCmd(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    CProfileStore* m_pStore = nullptr;
    CMemoryProfileStore m_memoryStore;
    std::vector<std::string> m_args;
    // The messages of the files that failed to open, while several open at once.
    std::vector<std::pair<CString, CString>>* m_pOpenFailures = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The one application object and its main window.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
