#pragma once
// The one printer of the program: what print setup chose, used for printing, for the print
// area's printable size and as the reference device of metafiles.

#include <QSizeF>

class QPrinter;

namespace plat {

// The printer the program prints to; its settings live for the whole run. At start it is
// the system's default printer, when there is one.
QPrinter& GetAppPrinter();

// True when the program's printer leads somewhere: a system printer, or a file when its
// output is PDF with a file name.
bool HasUsablePrinter();

// True when the program's printer is a printer of the system, not a PDF file.
bool HasSystemPrinter();

// The printable size of the program's printer in millimetres; empty when there is no
// usable printer.
QSizeF PrintableSizeMm();

} // namespace plat
