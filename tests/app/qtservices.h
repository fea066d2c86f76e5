// The Qt host's own services (its message boxes, file and colour dialogs), kept when the program
// starts: each test's TearDown leaves the headless default in their place.
#pragma once

#include <gtest/gtest.h>

#include "host/hostservices.h"
#include "host/qt/qthost.h"

inline CHostServices* g_qtServices = nullptr;

class QtServicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        AfxQtInitialize();
        g_qtServices = AfxGetHostServices();
    }
};

[[maybe_unused]] inline const ::testing::Environment* const kQtServices =
    ::testing::AddGlobalTestEnvironment(new QtServicesEnvironment);
