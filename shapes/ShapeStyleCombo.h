#pragma once
// The owner-drawn combo box that lists the entries of a style registry by their samples. It
// sits in tool option bars and dialogs and exchanges the chosen entry index with the current
// tool as the value of one drawing attribute.
//
// The control id of a combo, as of every control the code finds by number, is its
// objectName written as a decimal number.

#include "core/CadObject.h"
#include "platform/DcTypes.h"
#include "shapes/StyleItemDrawing.h"

#include <QComboBox>

#include <cstdint>

class CShapeStyleManager;
class QPaintEvent;
class QWidget;
namespace plat {
class Dc;
}

// The notification code with which a combo reports a committed choice to its owner.
inline constexpr int NM_RETURN = -4;

// The record of the attribute exchange between the current tool and an attribute control:
// the value and the attribute index it stands for.
struct AttributeValueRecord {
    PropValue value;
    int32_t attributeIndex = -1;
};
static_assert(sizeof(AttributeValueRecord) == 16);

// Get: the control writes its value into the record. Set: the control shows the record's
// value, or no value for a null record.
enum class AttributeRequest { Get = 1, Set = 2 };

class CShapeStyleCombo : public QComboBox {
    Q_OBJECT

public:
    explicit CShapeStyleCombo(QWidget* parent = nullptr);
    ~CShapeStyleCombo() override;

    // Stores the registry (not owned; it outlives the combo) and the attribute index the
    // combo edits (-1: none), and lists one item per entry, item data the entry's index,
    // with item 0 selected. Items listed before are removed; a null registry lists nothing.
    void AttachManager(CShapeStyleManager* manager, int attributeIndex);
    // Selects item index, or no item when index is not an item.
    void SetCurSelSafe(int index);
    // The selected index, 0 when no item is selected.
    int GetCurSelOrZero() const;
    int GetAttributeIndex() const { return m_attributeIndex; }
    CShapeStyleManager* GetManager() const { return m_manager; }
    int GetControlId() const;

    // The control's side of the attribute exchange with the current tool. Get: writes the
    // combo's attribute index into the record and, with an item selected, its index as an
    // integer value; 1 then, else 0. Set: a record for this combo's attribute holding an
    // integer that is an item index selects that item and answers 1; anything else (a null
    // record included) leaves no item selected and answers 0.
    int ExchangeAttribute(AttributeRequest request, AttributeValueRecord* record);

    // Draws item itemIndex into itemRect: the entry's sample in the item shrunk by 2 pixels,
    // then the selection and focus frames. Kinds of combo that show their samples
    // differently override it.
    virtual void DrawItem(plat::Dc& dc, int itemIndex, const plat::PixelRect& itemRect,
                          const StyleItemState& state);
    // The height of an item in the list.
    int GetItemHeight() const;

signals:
    // The user ended a choice in the list with an item selected: the combo's control id and
    // NM_RETURN. The owner then reads the value with AttributeRequest::Get.
    void Notify(int controlId, int code);

protected:
    // Draws the frame and the button as any combo box, and the selected item's sample in the
    // field.
    void paintEvent(QPaintEvent* event) override;

private:
    void OnSelectionEnded();

    int m_attributeIndex = -1;
    CShapeStyleManager* m_manager = nullptr; // not owned
};

enum class DataExchangeDirection { Load, Save };

// Exchanges the selected index of the style combo whose control id is controlId among
// dialog's children. When there is no such combo the message "not style combo" is shown
// and the exchange fails (false). Save: index := GetCurSelOrZero(); Load: SetCurSelSafe(index).
bool DDX_StyleCombo(QWidget& dialog, DataExchangeDirection direction, int controlId, int& index);
