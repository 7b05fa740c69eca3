#pragma once
// Number fields of dialogs. Every dialog reads its numbers through these, so that each field
// accepts the same text (a number or an expression such as "297/2") and refuses everything
// else with a message, instead of reading text that is not a number as 0.

#include <optional>

class QLineEdit;
class QString;
class QWidget;

// The range a field accepts, both ends included.
struct NumberRange {
    double low;
    double high;
};

// The request for a number that a field without one gets.
QString NotANumberText();

// The field's value when its whole text is one number or expression; empty otherwise.
std::optional<double> ParseNumberField(const QLineEdit& edit);

// The field's value when it is a number within range (an integer when integer is set).
// Otherwise the message of a number or of the range goes to the user over the field's
// window, the field gets the focus with its text selected, and the answer is empty.
std::optional<double> ReadNumberField(QLineEdit& edit, NumberRange range, bool integer = false);
// As above, for a field without a range.
std::optional<double> ReadNumberField(QLineEdit& edit);

// Replaces the message box of the two readers (a test answers it); answers the one it
// replaces. An empty function puts the message box back.
using NumberFieldMessage = void (*)(QWidget* owner, const QString& text);
NumberFieldMessage SetNumberFieldMessage(NumberFieldMessage message);
