#include "app/DrillApp.h"

// The one application object, constructed before main and destroyed after it.
CDrillApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
