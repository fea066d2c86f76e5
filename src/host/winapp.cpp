// CWinApp: profile, recent files, command line and the framework's application commands.
#include "host/winapp.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

#include "host/doctemplate.h"
#include "host/document.h"
#include "host/frame.h"
#include "host/hostservices.h"

namespace {

// Holds the application object and carries out its commands: opening, printing and closing
// documents, the recent files and the command line. Arguments stored by SetCommandLine pass
// through ParseCommandLine into a CCommandLineInfo, which ProcessShellCommand then acts on.
// Documents are opened through the first template in the list, while saving and closing go through
// all of them. The recent files are read from the profile store once and written back after each
// change and at exit.
CWinApp* g_app = nullptr;

bool Same(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

bool IsSwitchName(const char* name)
{
    // The whole name must match, in any case: "/PT" is a switch, while "/ptolemy" is taken as a
    // path.
    for (const char* known : {"p", "pt", "dde", "Register", "Regserver", "Unregister", "Unregserver", "Embedding",
                              "Automation"})
        if (Same(name, known))
            return true;
    return false;
}

}  // namespace

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

// ---- Profile store -------------------------------------------------------------------------------

bool CMemoryProfileStore::Read(const std::string& section, const std::string& entry, std::string& value)
{
    auto it = m_values.find({section, entry});
    // A missing entry leaves value untouched.
    if (it == m_values.end())
        return false;
    value = it->second;
    return true;
}

void CMemoryProfileStore::Write(const std::string& section, const std::string& entry, const std::string& value)
{
    m_values[{section, entry}] = value;
}

void CMemoryProfileStore::Remove(const std::string& section, const std::string& entry)
{
    m_values.erase({section, entry});
}

// ---- Recent files --------------------------------------------------------------------------------

CRecentFileList::CRecentFileList(int size, const char* section, const char* entryFormat)
    : m_nSize(std::clamp(size, 0, 16)), m_strSection(section), m_strEntryFormat(entryFormat)
{
}

void CRecentFileList::Add(const char* path)
{
    if (!path || !*path || m_nSize == 0)
        return;
    std::string p(path);
    // An equal path is taken out first, so a file opened again moves to the front: adding C to A,
    // B, C gives C, A, B. Paths are compared exactly, with case.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), p), m_files.end());
    m_files.insert(m_files.begin(), CString(p));
    if (static_cast<int>(m_files.size()) > m_nSize)
        m_files.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_files.erase(m_files.begin() + index);
}

void CRecentFileList::ReadList(CProfileStore& store)
{
    m_files.clear();
    // Entries are numbered from 1. A missing, empty or repeated one is skipped without ending the
    // loop, so entries 1 and 3 alone become positions 0 and 1.
    for (int i = 1; i <= m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat.c_str(), i);
        std::string value;
        if (store.Read(m_strSection, entry, value) && !value.empty() &&
            std::find(m_files.begin(), m_files.end(), value) == m_files.end())
            m_files.push_back(CString(value));
    }
}

void CRecentFileList::WriteList(CProfileStore& store) const
{
    // Every slot is visited, so that entries left from a longer list do not come back: with size 4
    // and two files, 1 and 2 are written and 3 and 4 removed.
    for (int i = 1; i <= m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat.c_str(), i);
        if (i <= GetCount())
            store.Write(m_strSection, entry, m_files[static_cast<size_t>(i - 1)]);
        else
            store.Remove(m_strSection, entry);
    }
}

CString CRecentFileList::GetMenuText(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    const CString& path = m_files[static_cast<size_t>(index)];
    std::string shown = path;
    // A path over 40 bytes keeps only its last separator and the file name, as in ".../plan.txt".
    // The name itself is never cut, and a text without a separator stays whole.
    if (shown.size() > 40) {
        size_t slash = shown.find_last_of("/\\");
        if (slash != std::string::npos)
            shown = "..." + shown.substr(slash);
    }
    std::string escaped;
    for (char c : shown) {
        // A single & marks the access key in a menu, so "R&D" has to become "R&&D" to show as
        // written.
        if (c == '&') escaped += '&';
        escaped += c;
    }
    CString text;
    text.Format("&%d %s", index + 1, escaped.c_str());
    return text;
}

// ---- Command line --------------------------------------------------------------------------------

void CCommandLineInfo::ParseParam(const char* param, bool flag, bool last)
{
    // Switches other than p and pt are ignored here, and none of them counts as a file name.
    if (flag) {
        if (Same(param, "pt")) m_nShellCommand = FilePrintTo;
        else if (Same(param, "p")) m_nShellCommand = FilePrint;
    } else if (m_strFileName.empty()) {
        m_strFileName = param;
        m_fileNames.emplace_back(param);
    } else if (m_nShellCommand == FilePrintTo) {
        // After pt and the file name come printer, driver and port, in that order; anything
        // further is dropped.
        switch (m_nPrintToArgs++) {
        case 0: m_strPrinterName = param; break;
        case 1: m_strDriverName = param; break;
        case 2: m_strPortName = param; break;
        default: break;
        }
    } else {
        // Further files are only collected here; m_strFileName keeps the first, which is in the
        // list as well.
        m_fileNames.emplace_back(param);
    }
    // A file name opens a document only where the shell command was File New.
    if (last && m_nShellCommand == FileNew && !m_strFileName.empty())
        m_nShellCommand = FileOpen;
}

// ---- Application ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnHelp)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 15, OnOpenRecentFileCmd)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 15, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "")
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // Clears the pointer only if it is still this object's, since a later application object may
    // have replaced it.
    if (g_app == this)
        g_app = nullptr;
}

bool CWinApp::InitInstance() { return true; }

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return 0;
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl)
{
    // The list takes ownership, so the template must come from new and the caller must not delete
    // it.
    if (tmpl)
        m_templates.emplace_back(tmpl);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const { return m_templates.empty() ? 0 : 1; }

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    // A position is an index counted from 1, with 0 for the end. With two templates, 1 returns the
    // first and moves on to 2, and 2 returns the second and sets 0.
    if (pos <= 0 || pos > static_cast<POSITION>(m_templates.size())) {
        pos = 0;
        return nullptr;
    }
    CDocTemplate* t = m_templates[static_cast<size_t>(pos - 1)].get();
    pos = pos < static_cast<POSITION>(m_templates.size()) ? pos + 1 : 0;
    return t;
}

void CWinApp::SetProfileStore(CProfileStore* store) { m_pStore = store; }

// Without a store set, settings live in memory and are lost with this object. SetProfileStore
// therefore has to come before LoadStdProfileSettings, or the list is read from the wrong place.
CProfileStore& CWinApp::GetProfileStore() { return m_pStore ? *m_pStore : m_memoryStore; }

void CWinApp::LoadStdProfileSettings(UINT maxMRU)
{
    // A maximum of 0 means no list at all, so its users test the pointer first. The constructor
    // holds the size to 16, the number of ids in the menu range.
    m_pRecentFileList = maxMRU ? std::make_unique<CRecentFileList>(static_cast<int>(maxMRU)) : nullptr;
    if (m_pRecentFileList)
        m_pRecentFileList->ReadList(GetProfileStore());
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(GetProfileStore());
}

void CWinApp::AddToRecentFileList(const char* path)
{
    if (!m_pRecentFileList)
        return;
    m_pRecentFileList->Add(path);
    m_pRecentFileList->WriteList(GetProfileStore());
}

void CWinApp::SetCommandLine(std::vector<std::string> args) { m_args = std::move(args); }

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    for (size_t i = 0; i < m_args.size(); ++i) {
        const std::string& arg = m_args[i];
        // On this host a full path begins with '/': only the framework's own switch names are
        // switches after it.
        bool flag = !arg.empty() && (arg[0] == '-' || (arg[0] == '/' && IsSwitchName(arg.c_str() + 1)));
        // The lead character is dropped from a switch. The last argument is marked because
        // ParseParam then decides whether File New becomes File Open; with no arguments the
        // command stays as it was.
        info.ParseParam(flag ? arg.c_str() + 1 : arg.c_str(), flag, i + 1 == m_args.size());
    }
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    // The result tells the caller whether to go on running. A new file counts as success only if a
    // main window came of it.
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        // Prints the file and ends the program, as the shell expects.
        CDocument* doc = OpenDocumentFile(info.m_strFileName.c_str());
        if (doc) {
            // Only the first view prints, and the document is closed even when it has none.
            if (!doc->GetViews().empty())
                AfxRouteCommand(doc->GetViews().front(), ID_FILE_PRINT_DIRECT);
            doc->OnCloseDocument();
        }
        return false;
    }
    case CCommandLineInfo::FileNothing:
    default:
        return true;
    }
}

CDocument* CWinApp::OpenDocumentFile(const char* path)
{
    // An empty path is refused here; OnFileNew asks the template for a new document directly, with
    // null.
    if (m_templates.empty() || !path || !*path)
        return nullptr;
    return m_templates.front()->OpenDocumentFile(path);
}

void CWinApp::OpenDocumentFiles(const std::vector<CString>& paths)
{
    std::vector<std::pair<CString, CString>> failures;
    std::vector<std::pair<CString, CString>>* outer = m_pOpenFailures;
    // Failures are gathered only for several paths. A single one is left to be reported where it
    // happens, unless an outer call is already gathering.
    if (paths.size() > 1)
        m_pOpenFailures = &failures;
    for (const CString& path : paths) {
        if (path.empty())
            continue;
        std::error_code ec;
        // Relative paths are made absolute and tidied by text alone, so "/a/./b/../c" becomes
        // "/a/c". If that fails, the path is used as given.
        const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(std::string(path)), ec);
        OpenDocumentFile(ec ? path.c_str() : full.lexically_normal().string().c_str());
    }
    // Put back before any message is shown: the pointer leads to a local list and must not outlive
    // this call.
    m_pOpenFailures = outer;
    if (failures.size() == 1) {
        AfxMessageBox(failures.front().second.c_str(), MB_ICONEXCLAMATION);
    } else if (!failures.empty()) {
        // A first line every message shares ("could not open this document") the heading says.
        const auto head = [](const CString& m) { return m.substr(0, m.find('\n')); };
        // If the messages are "Cannot open\nNo such file" and "Cannot open\nBad format", the
        // shared first line is dropped and each file shows only its own reason. One message
        // without a line break or with another first line keeps them all whole.
        const CString shared = head(failures.front().second);
        bool same = true;
        for (const auto& failure : failures)
            same = same && failure.second.find('\n') != CString::npos && head(failure.second) == shared;
        CString text = std::to_string(failures.size()) + " files could not be opened:";
        for (const auto& [path, message] : failures) {
            // Each names its file, once.
            const CString name = std::filesystem::path(std::string(path)).filename().string();
            const CString told = same ? CString(message.substr(message.find('\n') + 1)) : message;
            text += "\n\n";
            // The name goes in front only if the message does not already contain it.
            if (told.find(name) == CString::npos)
                text += name + ": ";
            text += told;
        }
        AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
    }
}

bool CWinApp::GatherOpenFailure(const CString& path, const CString& message)
{
    // True means the message was kept for the joint report; false leaves the reporting to the
    // caller.
    if (!m_pOpenFailures)
        return false;
    m_pOpenFailures->emplace_back(path, message);
    return true;
}

bool CWinApp::SaveAllModified()
{
    for (auto& t : m_templates)
        if (!t->SaveAllModified())
            return false;
    return true;
}

void CWinApp::CloseAllDocuments(bool endSession)
{
    for (auto& t : m_templates)
        t->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString path;
    if (AfxGetHostServices()->PromptFileName(true, "Open", path) && !path.empty())
        OpenDocumentFile(path.c_str());
}

void CWinApp::OnFilePrintSetup() { AfxGetHostServices()->PrintSetup(); }

void CWinApp::OnAppExit()
{
    // A main frame handles its own closing. Without one, the documents are closed and the exit
    // requested only after SaveAllModified agrees, so a refusal leaves everything open.
    if (m_pMainWnd && m_pMainWnd->IsFrameWnd()) {
        static_cast<CFrameWnd*>(m_pMainWnd)->OnClose();
    } else if (SaveAllModified()) {
        CloseAllDocuments(false);
        m_bExitRequested = true;
    }
}

void CWinApp::OnHelpFinder() { AfxGetHostServices()->ShowHelp(""); }

void CWinApp::OnHelp() { AfxGetHostServices()->ShowHelp(""); }

bool CWinApp::OnOpenRecentFile(UINT id)
{
    if (!m_pRecentFileList)
        return false;
    int index = static_cast<int>(id) - ID_FILE_MRU_FILE1;
    if (index < 0 || index >= m_pRecentFileList->GetCount())
        return false;
    // Copied, because opening a file may change the list.
    CString path = (*m_pRecentFileList)[index];
    if (OpenDocumentFile(path.c_str()))
        return true;
    // A file that no longer opens leaves the list.
    m_pRecentFileList->Remove(index);
    m_pRecentFileList->WriteList(GetProfileStore());
    return false;
}

void CWinApp::OnOpenRecentFileCmd(UINT id) { OnOpenRecentFile(id); }

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI)
{
    int index = static_cast<int>(cmdUI->m_nID) - ID_FILE_MRU_FILE1;
    // With three recent files, the items at index 0 to 2 are enabled and the rest are greyed;
    // without a list, all are.
    cmdUI->Enable(m_pRecentFileList && index < m_pRecentFileList->GetCount());
}
