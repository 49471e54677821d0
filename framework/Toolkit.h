// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting the toolkit for one of the programs: the application object, the name docks and
// Wayland match windows to launchers by, and the window icon. Without a display the program
// says so and ends with exit code 1, instead of the toolkit's abort.

#include <QApplication>
#include <memory>

namespace fw {

struct AppIdentity {
    const char* desktopFileName; // the desktop entry's name without ".desktop"
    const char* iconResource;    // a Qt resource path
};

// argc and argv are what the toolkit itself gets to see; they must outlive the application.
std::unique_ptr<QApplication> StartToolkit(int& argc, char** argv, const AppIdentity& identity);

} // namespace fw
