// Runs the Windows tests. The test program carries the module's code and
// resources itself, so its own instance stands for the module's.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "job/win/module.h"

int wmain(int argc, wchar_t** argv) {
    SetModuleInstance(GetModuleHandleW(nullptr));
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
