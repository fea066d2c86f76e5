// Result codes: 0 for success, negative for failure, as every loader and saver returns them.
#pragma once

#include <cstdint>

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);  // extension or operation not handled
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);    // stopped on request
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);     // cannot open, or not of the expected kind
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);  // the system has no memory for it

constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
