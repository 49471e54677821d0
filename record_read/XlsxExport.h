// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exports as a spreadsheet file (.xlsx, written by libxlsxwriter): numbers as numbers,
// times as dates, everything else as text cells (a learner's "=1+1" stays text, never a
// formula), the header row frozen and the columns as wide as their contents.

#include "record_read/CsvExport.h"

#include <QIODevice>

// Writes the export into out (made in a temporary file of the user's own, then copied, so
// that out may be a pipe or a file opened with the export's checks).
CsvResult WriteXlsx(CsvTable table, const RecordRepository& record, QIODevice& out);

// Whether a file name asks for a spreadsheet file (ends in .xlsx).
bool IsXlsxName(const QString& path);
