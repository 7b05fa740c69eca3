#pragma once
// Editable combo boxes that keep what the user types. Qt's editable QComboBox completes the
// typed text inline with the first matching item ("1" becomes "10", "0.3" becomes "0.35")
// and reports the focus loss to the combo rather than to its line edit, so a field set up
// the plain Qt way changes typed values and loses those that are not confirmed with Enter.
// Every editable combo of the program is set up here instead: no completion, no items
// inserted by typing, and one commit function that runs whenever the user is done with the
// text.

#include <functional>

class QComboBox;
class QString;
class QWidget;

namespace plat {

// When the owner hears of the typed text.
enum class EditCommit {
    // Enter, leaving the field (not for the field's own list) and picking an item from the
    // list commit; Enter and Esc are used up by the field. For tool bars and option bars.
    Immediately,
    // Only picking an item commits; Enter and Esc go on to the dialog, which reads the field
    // when it is accepted.
    WhenAccepted,
};

struct EditComboHandlers {
    // Runs with the field's text final: the item picked from the list is already in it.
    std::function<void()> commit;
    // Esc (EditCommit::Immediately only): puts back the value in force. May be empty.
    std::function<void()> revert;
    // An item the user picked from the list, in place of putting its text in and committing.
    // Leaving a field whose text equals an item is no pick. May be empty.
    std::function<void(int index)> pick;
};

// Makes combo editable as described above. A held Enter or Esc (auto-repeat) acts once.
void SetUpEditCombo(QComboBox& combo, EditCommit when, EditComboHandlers handlers);

// The field stops calling its handlers and goes back to a plain editable combo. An owner
// whose handlers go away before the field (a subclass of the combo, a bar holding the field)
// calls it first: Qt tells a widget it is destroying that it lost the focus.
void ReleaseEditCombo(QComboBox& combo);

// Puts text into the editable combo's field, shown from its first character: a number longer
// than a narrow field shows its sign and leading digits, not its end, also when the field has
// the focus and Esc, or Enter on a text nobody typed, puts the value back. Only a field the
// user is typing in, or whose typed text is being confirmed as it stands, keeps the cursor
// at the end. The text counts as set, not typed.
void SetEditTextFromStart(QComboBox& combo, const QString& text);

// Commits every field set up with EditCommit::Immediately below root (root included) whose
// text the user has changed since it was last set: what is typed is kept when the program
// switches tools or closes, even though the field never lost the focus.
void CommitPendingEdits(QWidget& root);
// The same over every top-level window.
void CommitPendingEdits();

} // namespace plat
