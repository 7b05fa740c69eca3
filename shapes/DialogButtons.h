#pragma once
// The OK and Cancel buttons at the foot of the program's dialogs.

class QBoxLayout;
class QDialog;
class QDialogButtonBox;

// Adds OK and "ｷｬﾝｾﾙ" to layout, wired to the dialog's accept and reject; the box belongs to
// the dialog.
QDialogButtonBox* AddOkCancelButtons(QDialog& dialog, QBoxLayout& layout);
