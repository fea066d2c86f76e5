// Layers that stand in for the layer kinds in document and view tests: each owns a real model.
#pragma once

#include <memory>
#include <vector>

#include "document/gessodoc.h"
#include "host/doctemplate.h"
#include "host/wnd.h"
#include "layers/layer.h"
#include "model/bitmap.h"
#include "model/documentkind.h"
#include "view/gessoview.h"

class CStandInLayer : public CLayer {
public:
    CStandInLayer(CGessoDoc* doc, DocumentKind kind) : CLayer(doc), m_model(MakeDocumentModel(kind))
    {
        m_pDataObject = m_model.get();
        static const char* const names[] = {"Default", "Palette Bars", "Bitmap", "Map", "Animation"};
        m_strName = names[static_cast<int>(kind)];
        m_bOpaque = kind != DocumentKind::ObjectMap;
    }
    CSize GetSize() override
    {
        if (auto* bitmap = dynamic_cast<CBitmapData*>(m_pDataObject))
            return {bitmap->image.sizex, bitmap->image.sizey};
        return m_size;
    }
    int GetFrameCount() override { return m_nFrames; }
    void Draw(CCanvas& canvas, int left, int top, int right, int bottom) override
    {
        m_windows.push_back({left, top, right, bottom});
        CLayer::Draw(canvas, left, top, right, bottom);
    }

    std::unique_ptr<CDataObject> m_model;
    CSize m_size;
    int m_nFrames = 1;
    std::vector<CRect> m_windows;   // every window Draw was given
};

inline CLayer* MakeStandInLayer(CGessoDoc* doc, DocumentKind kind)
{
    return kind == DocumentKind::None ? nullptr : new CStandInLayer(doc, kind);
}

// Opens files through the stand-ins for as long as it lives, then as before.
struct CStandInLayers {
    CStandInLayers() : m_old(CGessoDoc::SetLayerMaker(&MakeStandInLayer)) {}
    ~CStandInLayers() { CGessoDoc::SetLayerMaker(m_old); }
    CStandInLayers(const CStandInLayers&) = delete;
    CStandInLayers& operator=(const CStandInLayers&) = delete;
    CGessoDoc::LayerMaker m_old;
};

// Gives the documents' layers and views these sheets for as long as it lives, then those given
// before.
struct CSheetsGiven {
    explicit CSheetsGiven(CLayerSheets* sheets) : m_old(CGessoDoc::SetSheets(sheets)) {}
    ~CSheetsGiven() { CGessoDoc::SetSheets(m_old); }
    CSheetsGiven(const CSheetsGiven&) = delete;
    CSheetsGiven& operator=(const CSheetsGiven&) = delete;
    CLayerSheets* m_old;
};

// A headless window peer that remembers every invalidation.
class CRecordingPeer : public CHeadlessPeer {
public:
    struct Call {
        CRect rect;
        bool erase;
    };
    void Invalidate(const CRect* rect, bool erase) override
    {
        m_calls.push_back({rect ? *rect : GetClientRect(), erase});
        CHeadlessPeer::Invalidate(rect, erase);
    }
    std::vector<Call> m_calls;
};

// A document that the test owns, with views in windows without a display.
struct CHeadlessDocument {
    CGessoDoc* doc = new CGessoDoc;
    std::vector<CGessoView*> views;

    CHeadlessDocument() { doc->m_bAutoDelete = false; }
    ~CHeadlessDocument()
    {
        for (CGessoView* view : views)
            view->DestroyWindow();
        delete doc;
    }
    // A view of the document with a client area of width x height, after its initial update.
    CGessoView* AddView(int width, int height)
    {
        auto* view = new CGessoView;
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        view->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), nullptr, AFX_IDW_PANE_FIRST, &context);
        auto peer = std::make_unique<CRecordingPeer>();
        peer->m_rcWindow = CRect(0, 0, width, height);
        view->AttachPeer(std::move(peer), nullptr);
        view->OnInitialUpdate();
        views.push_back(view);
        return view;
    }
    static CRecordingPeer& Peer(CGessoView* view) { return *static_cast<CRecordingPeer*>(view->GetPeer()); }
    // Appends a stand-in layer on top of the stack.
    CStandInLayer* AddLayer(DocumentKind kind)
    {
        auto* layer = new CStandInLayer(doc, kind);
        doc->m_layers.push_back(layer);
        return layer;
    }
};
