#pragma once
// The one printer of the program: what print setup chose, used for printing, for the print
// area's printable size and as the reference device of metafiles.

#include <QSizeF>

class QPrinter;

namespace plat {

// The printer the program prints to; its settings live for the whole run. At start it is
// the system's default printer, when there is one.
QPrinter& GetAppPrinter();

// True when the program's printer is a printer of the system, not a PDF file.
bool HasSystemPrinter();

// True when the program's printer has paper of its own, chosen in print setup: a printer of
// the system. A PDF file has none: each one is made on the paper of the drawing printed.
bool PrinterHasOwnPaper();

// The printable size of the program's printer in millimetres; empty when it has no paper of
// its own, so that a drawing printed to a PDF file shows its whole paper.
QSizeF PrintableSizeMm();

// On a machine without printers, tests let a PDF file with a name stand in for a system
// printer: its paper and margins are then kept as a printer's and make the print area. Off
// in the program.
void SetPdfFileStandsInForPrinter(bool standsIn);

} // namespace plat
