#pragma once

#include "framework/WinApp.h"

class CDrillApp : public CWinApp {
public:
    bool InitInstance() override;
};
