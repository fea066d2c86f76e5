// File > Export: the dialog, and the command that writes the Active layer's document for a tool chain.
#include "app/exportdialog.h"

#include "app/activeview.h"
#include "app/gessoapp.h"
#include "app/systemlist.h"
#include "document/gessodoc.h"
#include "formats/sourceexport.h"
#include "host/hostservices.h"
#include "layers/layer.h"
#include "model/loaderror.h"
#include "model/typeregistry.h"
#include "resources/resource.h"
#include "view/gessoview.h"

namespace {

// The last choices, kept in the profile between runs.
constexpr const char* kSection = "Export";
// The format and the system are stored by name, so a changed order of either list does not change
// what is remembered.
constexpr const char* kFormatEntry = "Format";
constexpr const char* kSystemEntry = "System";

// An unknown or empty name gives 0, so a first run starts with the first format.
int FormatIndex(const std::string& name)
{
    const auto formats = ExportFormats();
    for (size_t i = 0; i < formats.size(); ++i)
        if (name == formats[i].name)
            return int(i);
    return 0;
}

// The model the Active layer shows, when it is one that exports.
CDataObject* ExportedModel()
{
    // Null without an active layer; the command and its enabling both rely on this.
    CLayer* layer = ActiveLayer();
    return layer ? layer->m_pDataObject : nullptr;
}

}  // namespace

CExportDlg::CExportDlg(int format, const CSystemRecord* system, std::string symbol)
    : CDialog(IDD_EXPORT), m_nFormat(format), m_nSystem(SystemIndex(system)), m_strSymbol(std::move(symbol))
{
}

bool CExportDlg::OnInitDialog()
{
    // Both lists are filled before the base class's exchange, which selects m_nFormat and
    // m_nSystem in them. The rows follow ExportFormats(), so a row number is also an index into
    // it.
    ResetItemStrings(IDC_EXPORT_FORMAT);
    for (const CExportFormatRow& row : ExportFormats())
        AddItemString(IDC_EXPORT_FORMAT, row.label);
    ListSystems(*this, IDC_EXPORT_SYSTEM);
    return CDialog::OnInitDialog();
}

void CExportDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_CBIndex(dx, IDC_EXPORT_FORMAT, m_nFormat);
    DDX_CBIndex(dx, IDC_EXPORT_SYSTEM, m_nSystem);
    // Called by hand so that Fail, further down, returns the focus to the symbol.
    dx->PrepareEditCtrl(IDC_EXPORT_SYMBOL);
    DDX_Text(dx, IDC_EXPORT_SYMBOL, m_strSymbol);
    // A symbol is good when ExportSymbol gives it back unchanged. One that begins with a digit
    // comes back different, is refused, and the changed form is offered as an example in the
    // message.
    if (dx->m_bSaveAndValidate && !dx->Failed() && ExportSymbol(m_strSymbol) != m_strSymbol) {
        const std::string message = "The symbol takes letters, digits and \"_\", does not begin with a digit and is "
                                    "no keyword, register or instruction name, as " + ExportSymbol(m_strSymbol) + ".";
        AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
        dx->Fail();
    }
}

const CSystemRecord* CExportDlg::System() const
{
    // Null when nothing valid is selected; OnFileExport then gives up.
    const auto& systems = TypeRegistry().Systems();
    return m_nSystem >= 0 && size_t(m_nSystem) < systems.size() ? systems[size_t(m_nSystem)] : nullptr;
}

void CGessoApp::OnFileExport()
{
    CGessoView* view = ActiveGessoView();
    CGessoDoc* doc = view ? view->GetDocument() : nullptr;
    CDataObject* model = ExportedModel();
    if (!doc || !model)
        return;
    CProfileStore& profile = GetProfileStore();
    std::string formatName, systemName;
    profile.Read(kSection, kFormatEntry, formatName);
    // The document's own system first: bytes for the machine of another would be wrong for it.
    // A document of none is offered the last system exported for, else the one it was checked for.
    const CSystemRecord* system = ExportOwnSystem(*model);
    // The profile is read only when the model has no system of its own. A name the registry does
    // not find leaves system null, and the next step applies.
    if (!system && profile.Read(kSection, kSystemEntry, systemName))
        system = TypeRegistry().FindSystemByName(systemName);
    if (!system)
        system = doc->SuggestedCheckSystem();
    const CFilePath& from = model->filePath;
    // The extension is part of the name, so files that differ only in it do not start from the
    // same text. A model without a file uses the document's title.
    const std::string name = from.name.empty() ? std::string(doc->GetTitle()) : Narrow(from.name) + Narrow(from.extension);
    CExportDlg dlg(FormatIndex(formatName), system, ExportSymbol(name.empty() ? "data" : name));
    if (dlg.DoModal() != IDOK || !dlg.System())
        return;
    const CExportFormatRow& format = ExportFormats()[size_t(dlg.m_nFormat)];
    // Stored right after OK, so the choices are kept even if the export fails or is cancelled
    // further on.
    profile.Write(kSection, kFormatEntry, format.name);
    profile.Write(kSection, kSystemEntry, dlg.System()->name);

    CExportData data;
    {
        CFileErrorScope making;
        // Made before a file is asked for: a model that cannot be exported is refused with its
        // reason, and no file is touched.
        if (FAILED(MakeExportData(*model, dlg.System(), &data))) {
            const std::string message = "Cannot export \"" + name + "\": " + FileErrorReason() + ".";
            AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
            return;
        }
    }
    // Whatever would be lost is listed, and anything but OK ends the command before the file
    // prompt.
    if (!data.warnings.empty()) {
        std::string sentence = "The export of \"" + name + "\" cannot hold everything:";
        for (const std::string& w : data.warnings)
            sentence += "\n- " + w + ".";
        sentence += "\n\nExport it anyway?";
        if (AfxMessageBox(sentence.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return;
    }
    data.symbol = dlg.m_strSymbol;
    // The file beside the document, named as it is, with the format's extension.
    CFilePath suggested = from;
    // A model without a file still gets a suggested name, the one the messages use.
    if (suggested.name.empty())
        suggested.name = Widen(name);
    // A format without an extension of its own is suggested as ".s".
    suggested.extension = Widen(format.extension ? format.extension : ".s");
    CString path = Narrow(suggested.Join());
    // An empty path counts as a cancelled prompt.
    if (!AfxGetHostServices()->PromptFileName(false, "Export", path) || path.empty())
        return;
    CFilePath out;
    out.SetNarrow(std::string(path));
    CFileErrorScope saving;
    // The file takes the format from the dialog, whatever extension the user typed.
    if (HRESULT hr = WriteExport(data, format.format, out); FAILED(hr))
        AfxMessageBox(saving.Message(hr, FileOperation::Save, out).c_str(), MB_ICONEXCLAMATION);
}

void CGessoApp::OnUpdateFileExport(CCmdUI* cmdUI) { cmdUI->Enable(ExportedModel() != nullptr); }
