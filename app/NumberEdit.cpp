/*
 * Keeps the committed number apart from the text being typed. Typed text reaches the number only
 * through Commit, and ShowNumber overwrites the text with the number again.
 */
#include "app/NumberEdit.h"

#include "core/ExprEvaluator.h"
#include "shapes/ShapeStyleCombo.h"

#include <QKeyEvent>

#include <cmath>
#include <limits>

CNumberEdit::CNumberEdit(int controlId, QWidget* parent)
    : QLineEdit(parent), m_controlId(controlId) {
    setObjectName(QString::number(controlId));
    ShowNumber();
}

void CNumberEdit::SetNumber(int number) {
    m_number = number;
    ShowNumber();
}

void CNumberEdit::Commit() {
    const QString typed = text().trimmed();
    if (typed.isEmpty()) {
        m_number = -1;
        return;
    }
    const std::optional<double> value = ExprEvaluateNumber(typed.toStdString());
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. Fractions are cut off: 3.5 commits 3, while -0.5 is refused.
    if (value && *value >= 0 && *value <= std::numeric_limits<int>::max())
        m_number = int(std::trunc(*value));
    ShowNumber();
    emit Notify(m_controlId, NM_RETURN);
}

void CNumberEdit::ShowNumber() {
    if (m_number >= 0)
        setText(QString::number(m_number));
}

void CNumberEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            Commit();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (!event->isAutoRepeat())
            ShowNumber();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
        // QLineEdit may ignore a key it has no use for; accepting it afterwards keeps it from the
        // parent.
        event->accept();
    }
}

void CNumberEdit::focusOutEvent(QFocusEvent* event) {
    ShowNumber();
    QLineEdit::focusOutEvent(event);
}
