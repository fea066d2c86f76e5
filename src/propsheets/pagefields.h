// The fields of a property page as one table: each row names its control, the page's member that
// the control shows, the model's or layer's field the member copies (none for what is only shown
// or derived), and its limits. Load, Store, the data exchange and the undo list all walk it, so a
// field is added in one place; the page's own code keeps only what is derived.
#pragma once

#include <climits>
#include <span>
#include <variant>

#include "host/cstring.h"
#include "host/dialog.h"
#include "model/editsteps.h"

template <class Page>
struct CPageField {
    using Member = std::variant<int Page::*, unsigned Page::*, double Page::*, bool Page::*, CString Page::*>;
    using Field = std::variant<std::monostate, int* (*)(Page&), double* (*)(Page&)>;

    UINT id;
    Member member;
    Field field = {};                 // what the member copies; none: shown or derived
    int min = 1, max = 0;             // the limits of an int, checked when min <= max
    bool listIndex = false;           // an int shown as the choice of a list
    void (*check)(CDataExchange* dx, Page& page) = nullptr;   // more checks right after the control
};

// Each member from its field.
template <class Page>
void LoadFields(Page& page, std::span<const CPageField<Page>> fields)
{
    for (const CPageField<Page>& f : fields) {
        if (auto* at = std::get_if<int* (*)(Page&)>(&f.field))
            page.*std::get<int Page::*>(f.member) = *(*at)(page);
        else if (auto* at = std::get_if<double* (*)(Page&)>(&f.field))
            page.*std::get<double Page::*>(f.member) = *(*at)(page);
    }
}

// Each field from its member.
template <class Page>
void StoreFields(Page& page, std::span<const CPageField<Page>> fields)
{
    for (const CPageField<Page>& f : fields) {
        if (auto* at = std::get_if<int* (*)(Page&)>(&f.field))
            *(*at)(page) = page.*std::get<int Page::*>(f.member);
        else if (auto* at = std::get_if<double* (*)(Page&)>(&f.field))
            *(*at)(page) = page.*std::get<double Page::*>(f.member);
    }
}

// Every control in the table's order, with its limits and checks.
template <class Page>
void ExchangeFields(CDataExchange* dx, Page& page, std::span<const CPageField<Page>> fields)
{
    for (const CPageField<Page>& f : fields) {
        std::visit(
            [&](auto member) {
                auto& value = page.*member;
                using T = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    DDX_Check(dx, f.id, value);
                else if constexpr (std::is_same_v<T, int>) {
                    if (f.listIndex)
                        DDX_CBIndex(dx, f.id, value);
                    else
                        DDX_Text(dx, f.id, value);
                    if (f.min <= f.max)
                        DDV_MinMaxInt(dx, value, f.min, f.max);
                } else
                    DDX_Text(dx, f.id, value);
            },
            f.member);
        if (f.check)
            f.check(dx, page);
    }
}

// The fields Store may change, kept for the undo step of the sheet's Apply.
template <class Page>
void KeepFields(CFieldRecorder& r, Page& page, std::span<const CPageField<Page>> fields)
{
    for (const CPageField<Page>& f : fields) {
        if (auto* at = std::get_if<int* (*)(Page&)>(&f.field))
            r.Keep((*at)(page));
        else if (auto* at = std::get_if<double* (*)(Page&)>(&f.field))
            r.Keep((*at)(page));
    }
}
