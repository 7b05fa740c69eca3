#pragma once
// The attribute controls of the tool bars: editable size combos (line width, arrow sizes,
// font height), the font name combo, the line style and arrow combos and the line, text and
// face colour buttons. Each is registered under its command id, shows one attribute of the
// current tool and reports a committed choice with Notify(command id, NM_RETURN); the main
// window routes that id to the current tool, which then reads the control's value.

#include "core/CadObject.h"
#include "core/CadShape.h"
#include "platform/EditCombo.h"
#include "shapes/ArrowStyleCombo.h"
#include "shapes/ShapeStyleCombo.h"
#include "tools/ToolCommands.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QToolButton>

#include <string>
#include <vector>

class CFaceColor;
class QMenu;

// An editable combo for a size. The committed value is what the control reports; typing
// changes it only when committed (Enter, leaving the field, picking an item; in a dialog
// that reads the field at OK, picking only) with a number in range: a number out of range
// puts the committed value back. Esc puts it back too. An empty text commits as "no value"
// (-1) and reports nothing.
class CSizeComboBox : public QComboBox, public CAttributeControl {
    Q_OBJECT

public:
    // Registered under commandId (when above 0), which is also its objectName.
    CSizeComboBox(int commandId, QWidget* parent = nullptr,
                  plat::EditCommit when = plat::EditCommit::Immediately);
    ~CSizeComboBox() override;

    // Lists the presets ("%g", at the display decimals), selects the first one and sets the
    // attribute and range.
    void Fill(const std::vector<double>& values, int attributeIndex, double minimum,
              double maximum);
    // Values show rounded to this many decimal places; a negative count (the default) shows
    // them at "%g"'s six significant digits.
    void SetDisplayDecimals(int decimals);
    void SetRange(double minimum, double maximum);
    void SetValue(double value);
    double GetValue() const { return m_value; }
    // Shows the committed value: the matching preset item, else its text; nothing when the
    // value is out of range.
    void UpdateText();
    virtual bool IsValid(double value) const;
    // Reads the typed text (see the class comment) and notifies.
    void Commit();

    int ExchangeAttribute(AttributeRequest request, AttributeValueRecord* record) override;
    bool IsBeingEdited() const override;

signals:
    void Notify(int controlId, int code);

private:
    void ShowNothing();

    int m_commandId;
    int m_attributeIndex = -1;
    int m_decimals = -1;
    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 1000;
};

// Line widths from 0 up to, but not including, 100 mm.
class CLineWidthComboBox : public CSizeComboBox {
    Q_OBJECT

public:
    using CSizeComboBox::CSizeComboBox;
    bool IsValid(double value) const override;
};

// An editable combo of font names. The name goes to the tool as CP932 text.
class CNameComboBox : public QComboBox, public CAttributeControl {
    Q_OBJECT

public:
    CNameComboBox(int commandId, int attributeIndex, QWidget* parent = nullptr);
    ~CNameComboBox() override;

    // The name in CP932; shown decoded.
    void SetName(const std::string& name);
    const std::string& GetName() const { return m_name; }
    void Commit();

    int ExchangeAttribute(AttributeRequest request, AttributeValueRecord* record) override;
    bool IsBeingEdited() const override;

signals:
    void Notify(int controlId, int code);

private:
    int m_commandId;
    int m_attributeIndex;
    std::string m_name;
};

// A style combo (line styles, arrowheads) as an attribute control.
template <class Combo>
class CAttributeStyleCombo : public Combo, public CAttributeControl {
public:
    explicit CAttributeStyleCombo(int commandId, QWidget* parent = nullptr) : Combo(parent) {
        this->setObjectName(QString::number(commandId));
        RegisterAttributeControl(commandId, this);
    }
    int ExchangeAttribute(AttributeRequest request, AttributeValueRecord* record) override {
        return Combo::ExchangeAttribute(request, record);
    }
    bool IsBeingEdited() const override { return this->view() && this->view()->isVisible(); }
};
using CLineStyleCombo = CAttributeStyleCombo<CShapeStyleCombo>;
using CArrowCombo = CAttributeStyleCombo<CArrowStyleCombo>;

// A colour button with its drop-down colour menu: the line colour (attribute 2), the text
// colour (11) or the face colour (3). It shows the tool's value, or nothing while it has
// none ("undetermined"). Choices in its menu are commands for the current tool.
class CColorButton : public QToolButton, public CAttributeControl {
    Q_OBJECT

public:
    // Registered under commandId; menu becomes its drop-down menu (not owned).
    CColorButton(int commandId, int attributeIndex, QMenu* menu, QWidget* parent = nullptr);
    ~CColorButton() override;

    bool IsUndetermined() const { return m_undetermined; }
    void SetUndetermined();
    // Line and text buttons.
    void SetColor(uint32_t color);
    uint32_t GetColor() const { return m_color; }
    // The face button; null is no face colour.
    void SetFaceColor(CFaceColor* faceColor);
    CFaceColor* GetFaceColor() const;

    int ExchangeAttribute(AttributeRequest request, AttributeValueRecord* record) override;
    bool IsBeingEdited() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsFaceButton() const { return m_attributeIndex == PROP_FACE_COLOR; }

    int m_attributeIndex;
    bool m_undetermined = true;
    uint32_t m_color = 0;
    CObjectPtr<CCadObject> m_faceColor;
};
