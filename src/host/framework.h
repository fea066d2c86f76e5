// Every header of the application framework.
#pragma once

#include "host/afx.h"
#include "host/cmdtarget.h"
#include "host/cstring.h"
#include "host/dialog.h"
#include "host/doctemplate.h"
#include "host/document.h"
#include "host/exception.h"
#include "host/frame.h"
#include "host/hostservices.h"
#include "host/listctrl.h"
#include "host/propsheet.h"
#include "host/splitter.h"
#include "host/view.h"
#include "host/winapp.h"
#include "host/wnd.h"
