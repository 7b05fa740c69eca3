/*
 * Turns the text of a dialog field into a number through the expression evaluator and refuses what
 * does not fit. ParseNumberField only evaluates; the ReadNumberField pair adds the message, the
 * ranged one calling the plain one first. Messages go through one shared function pointer, so a
 * replacement holds for later reads until it is put back.
 */
#include "shapes/NumberField.h"

#include "core/ExprEvaluator.h"
#include "platform/StringTable.h"

#include <QLineEdit>
#include <QMessageBox>

#include <cmath>
#include <utility>

namespace {

constexpr int kNotANumberMessage = 61713;
constexpr int kIntRangeMessage = 61714;
constexpr int kRealRangeMessage = 61715;

void ShowBox(QWidget* owner, const QString& text) {
    QMessageBox::warning(owner, owner ? owner->windowTitle() : QString(), text);
}

NumberFieldMessage g_message = nullptr;

void Refuse(QLineEdit& edit, const QString& text) {
    QWidget* owner = edit.window();
    (g_message ? g_message : ShowBox)(owner, text);
    // Done after the message returns, so that typing replaces the refused text.
    edit.setFocus();
    edit.selectAll();
}

QString RangeText(NumberRange range, bool integer) {
    return QString::fromUtf8(plat::LoadStringUtf8(integer ? kIntRangeMessage : kRealRangeMessage))
        .arg(range.low)
        .arg(range.high);
}

} // namespace

QString NotANumberText() {
    return QString::fromUtf8(plat::LoadStringUtf8(kNotANumberMessage));
}

std::optional<double> ParseNumberField(const QLineEdit& edit) {
    return ExprEvaluateNumber(edit.text().toStdString());
}

std::optional<double> ReadNumberField(QLineEdit& edit) {
    const std::optional<double> value = ParseNumberField(edit);
    if (!value)
        Refuse(edit, NotANumberText());
    return value;
}

std::optional<double> ReadNumberField(QLineEdit& edit, NumberRange range, bool integer) {
    // Text that is no number at all is asked for a number, not for a range it cannot be in.
    const std::optional<double> value = ReadNumberField(edit);
    if (!value)
        return std::nullopt;
    // With integer set, 2.5 fails even in a range of 0 to 10 and gets the range text, while 3.0
    // passes.
    const bool whole = !integer || *value == std::trunc(*value);
    if (whole && *value >= range.low && *value <= range.high)
        return value;
    Refuse(edit, RangeText(range, integer));
    return std::nullopt;
}

NumberFieldMessage SetNumberFieldMessage(NumberFieldMessage message) {
    return std::exchange(g_message, message);
}
