// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DrillApp.h"
#include "resources/Identity.h"

// The one application object, constructed before main and destroyed after it. Its
// constructor only takes the title; if even that fails, nothing could report it anyway.
CDrillApp theApp; // NOLINT(cert-err58-cpp)

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv, kDrillIdentity);
}
