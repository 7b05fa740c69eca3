#include "app/PartsPane.h"

#include "app/BrivelView.h"
#include "app/CommandIds.h"
#include "app/PaneToolBar.h"
#include "core/UpdateHint.h"
#include "platform/Archive.h"
#include "platform/TextCodec.h"
#include "shapes/Dib.h"
#include "tools/ButtonRows.h"
#include "tools/CadToolManager.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kToolBarButtons[] = {ID_SELECT_ADD_PARTS,   ID_PARTS_SETTINGS, kPaneBarSeparator,
                                   ID_PARTS_DELETE,       kPaneBarSeparator, ID_PARTS_GROUP_ADD,
                                   ID_PARTS_GROUP_REMOVE, ID_PARTS_IMPORT};
constexpr int kPartIndexRole = Qt::UserRole;
// The cell of one part in the list: its picture above its name, which is wrapped within the
// cell's width over at most kNameLines lines and cut short beyond them.
constexpr int kPartCellWidth = 80;
constexpr int kNameLines = 2;
constexpr int kPartCellPadding = 8;

QPixmap BlankPixmap() {
    QPixmap blank(kPartsIconSize, kPartsIconSize);
    blank.fill(Qt::white);
    return blank;
}

// A part's icon as the list shows it; white where the part has none.
QPixmap IconPixmap(const CDib* icon) {
    const QImage image =
        icon ? icon->ToImage(QRect(0, 0, icon->GetWidth(), icon->GetHeight())) : QImage();
    return image.isNull() ? BlankPixmap() : QPixmap::fromImage(image);
}

int PartIndexOf(const QListWidgetItem* item) {
    return item ? item->data(kPartIndexRole).toInt() : -1;
}

void SendMouseEvent(QWidget& target, QEvent::Type type, const QPoint& global,
                    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    const QPoint local = target.mapFromGlobal(global);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, button, buttons, modifiers);
    QCoreApplication::sendEvent(&target, &event);
}

// The drawing view when the pointer is inside its client area, else null.
CBrivelView* ViewUnder(const QPoint& global) {
    CBrivelView* view = GetCurrentView();
    if (!view || !view->isVisible() || !view->rect().contains(view->mapFromGlobal(global)))
        return nullptr;
    return view;
}

} // namespace

// The icon list. A left-button drag of an item is the pane's own drag, which carries the
// part out of the list; Qt's item drag and drop is off.
class CPartsList : public QListWidget {
public:
    CPartsList(CPartsFormView& pane, QWidget* parent) : QListWidget(parent), m_pane(pane) {
        setObjectName(QString::number(IDC_PARTS_LIST));
        setViewMode(QListView::IconMode);
        setIconSize(QSize(kPartsIconSize, kPartsIconSize));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setResizeMode(QListView::Adjust);
        setWrapping(true);
        // Every part gets a cell of the same size, so that a long name never widens its item
        // and pushes the picture out of sight.
        setWordWrap(true);
        setTextElideMode(Qt::ElideRight);
        setGridSize(
            QSize(kPartCellWidth,
                  kPartsIconSize + kNameLines * fontMetrics().lineSpacing() + kPartCellPadding));
        // Free movement lets a drop inside the list move the icon; setting it turns on Qt's
        // own item drag, which the pane's drag replaces.
        setMovement(QListView::Free);
        setDragEnabled(false);
        setDragDropMode(QAbstractItemView::NoDragDrop);
    }

    // Shows the item with its top left at point (viewport coordinates); its place in the
    // library stays.
    void MoveItemTo(int partIndex, const QPoint& point) {
        for (int row = 0; row < count(); ++row)
            if (PartIndexOf(item(row)) == partIndex)
                setPositionForIndex(point, indexFromItem(item(row)));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        QListWidget::mousePressEvent(event);
        m_pressPoint = event->position().toPoint();
        const QListWidgetItem* pressed =
            event->button() == Qt::LeftButton ? itemAt(m_pressPoint) : nullptr;
        m_pressedPart = PartIndexOf(pressed);
        m_grabOffset = pressed ? m_pressPoint - visualItemRect(pressed).topLeft() : QPoint();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint point = event->position().toPoint();
        const QPoint global = event->globalPosition().toPoint();
        if (!m_pane.IsDragging() && m_pressedPart >= 0 && (event->buttons() & Qt::LeftButton) &&
            (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
            m_pane.BeginDrag(m_pressedPart, m_grabOffset, global - point + m_pressPoint);
        if (m_pane.IsDragging())
            m_pane.DragTo(global, event->modifiers());
        else
            QListWidget::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        m_pressedPart = -1;
        if (event->button() == Qt::LeftButton && m_pane.IsDragging())
            m_pane.EndDrag(event->globalPosition().toPoint(), event->modifiers());
        else
            QListWidget::mouseReleaseEvent(event);
    }

private:
    CPartsFormView& m_pane;
    // The part pressed on and where, kept as values: a hint may rebuild the items meanwhile.
    int m_pressedPart = -1;
    QPoint m_pressPoint;
    QPoint m_grabOffset;
};

CPartsFormView::CPartsFormView(CBrivelDoc& document, plat::CommandRouter& router, QWidget* parent)
    : QWidget(parent), m_document(&document),
      m_toolBar(MakePaneToolBar(kToolBarButtons, router, this)), m_groups(new QComboBox(this)),
      m_actualSize(new QCheckBox(QString::fromUtf8("実寸"), this)),
      m_list(new CPartsList(*this, this)), m_blankIcon(BlankPixmap()) {
    m_groups->setObjectName(QString::number(IDC_PARTS_GROUP_COMBO));
    m_actualSize->setObjectName(QString::number(IDC_PARTS_ACTUAL_SIZE));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    auto* choices = new QHBoxLayout;
    choices->addWidget(m_groups, 1);
    choices->addWidget(m_actualSize);
    layout->addLayout(choices);
    layout->addWidget(m_list, 1);
    connect(m_groups, &QComboBox::activated, this, &CPartsFormView::OnGroupChosen);
    connect(m_actualSize, &QCheckBox::clicked, this,
            [this](bool on) { m_document->SetPartsFitScale(on); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CPartsFormView::OnSelectionChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { OnItemDoubleClicked(); });
    m_document->AddView(this);
}

CPartsFormView::~CPartsFormView() {
    m_document->RemoveView(this);
}

QListWidget* CPartsFormView::GetList() const {
    return m_list;
}

void CPartsFormView::OnInitialUpdate() {
    RebuildGroups();
    m_actualSize->setChecked(m_document->GetPartsFitScale());
}

void CPartsFormView::OnUpdate(const void*, int hint, const CHintObject&) {
    if (hint == HINT_PARTS)
        RebuildList();
    else if (hint == HINT_PARTS_GROUPS)
        RebuildGroups();
    else if (hint == HINT_PARTS_ACTUAL_SIZE)
        m_actualSize->setChecked(m_document->GetPartsFitScale());
}

void CPartsFormView::RebuildGroups() {
    m_busy = true;
    m_groups->clear();
    for (int index = 0; index < m_document->GetPartsGroupCount(); ++index)
        m_groups->addItem(plat::ToQString(m_document->GetPartsGroup(index)->GetName()), index);
    m_groups->setCurrentIndex(m_groups->findData(m_document->GetCurrentPartsGroupIndex()));
    m_busy = false;
    RebuildList();
}

// One item per part of the current library, in library order, its selected part selected.
// The icons of parts shown before are taken as they were; those of parts no longer shown go.
void CPartsFormView::RebuildList() {
    m_busy = true;
    m_list->clear();
    std::unordered_map<const CDib*, ShownIcon> shown;
    if (const CPartsGroup* group = m_document->GetCurrentPartsGroup()) {
        shown.reserve(static_cast<size_t>(group->GetCount()));
        for (int index = 0; index < group->GetCount(); ++index) {
            const CObjectPtr<CCadParts> part = group->GetParts(index);
            CDib* bitmap = part->GetIcon();
            if (bitmap && !shown.count(bitmap)) {
                const auto kept = m_icons.find(bitmap);
                shown.emplace(bitmap, kept != m_icons.end() ? std::move(kept->second)
                                                            : ShownIcon{CObjectPtr<CDib>(bitmap),
                                                                        QIcon(IconPixmap(bitmap))});
            }
            const QIcon icon = bitmap ? shown.at(bitmap).icon : m_blankIcon;
            auto* item = new QListWidgetItem(icon, plat::ToQString(part->GetName()), m_list);
            item->setData(kPartIndexRole, index);
            if (index == group->GetCurrentIndex())
                item->setSelected(true);
        }
    }
    m_icons = std::move(shown);
    m_busy = false;
}

void CPartsFormView::OnGroupChosen(int comboIndex) {
    if (m_busy)
        return;
    m_document->SetCurrentPartsGroupIndex(m_groups->itemData(comboIndex).toInt());
    m_document->UpdateAllViews(nullptr, HINT_PARTS_GROUPS, {});
}

void CPartsFormView::OnSelectionChanged() {
    if (m_busy)
        return;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    CPartsGroup* group = m_document->GetCurrentPartsGroup();
    if (group && !selected.isEmpty())
        group->SetCurrentIndex(PartIndexOf(selected.first()));
}

void CPartsFormView::OnItemDoubleClicked() {
    m_document->OnPartsSettings();
}

// --- Dragging ------------------------------------------------------------------------------

void CPartsFormView::BeginDrag(int partIndex, const QPoint& grabOffset, const QPoint& global) {
    const CPartsGroup* group = m_document->GetCurrentPartsGroup();
    const CObjectPtr<CCadParts> part = group ? group->GetParts(partIndex) : CObjectPtr<CCadParts>();
    if (!part)
        return;
    m_drag = {partIndex, grabOffset, false};
    m_dragImage = std::make_unique<QLabel>();
    m_dragImage->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint |
                                Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    m_dragImage->setAttribute(Qt::WA_ShowWithoutActivating);
    m_dragImage->setPixmap(IconPixmap(part->GetIcon()));
    m_dragImage->move(global - grabOffset);
    m_dragImage->show();
}

// Inside the drawing view the selected part enters it once as a shape; from then on the
// pointer's moves are the view's own, so the selection tool carries the shape.
void CPartsFormView::DragTo(const QPoint& global, Qt::KeyboardModifiers modifiers) {
    if (m_dragImage)
        m_dragImage->move(global - m_drag.grabOffset);
    CBrivelView* view = ViewUnder(global);
    if (!view)
        return;
    if (!m_drag.enteredView)
        m_drag.enteredView = DropSelectedPart();
    if (m_drag.enteredView)
        SendMouseEvent(*view, QEvent::MouseMove, global, Qt::LeftButton, modifiers);
}

void CPartsFormView::EndDrag(const QPoint& global, Qt::KeyboardModifiers modifiers) {
    m_dragImage.reset();
    if (!m_drag.enteredView) {
        m_list->MoveItemTo(m_drag.partIndex,
                           m_list->viewport()->mapFromGlobal(global) - m_drag.grabOffset);
    } else if (CBrivelView* view = ViewUnder(global)) {
        SendMouseEvent(*view, QEvent::MouseButtonRelease, global, Qt::NoButton, modifiers);
    }
    m_drag = {};
}

// Without "実寸" the shape is scaled about the part's insertion point so that it keeps the
// paper size it had on the sheet where the part was made; with it, its real-world size.
bool CPartsFormView::DropSelectedPart() {
    const CObjectPtr<CCadParts> part = m_document->GetSelectedParts();
    if (!part)
        return false;
    ActivateSelectTool(m_document);
    auto* tool = dynamic_cast<CSelectTool*>(GetCurrentTool());
    if (!tool)
        return false;
    CObjectPtr<CCadShape> shape;
    try {
        shape = part->CreateShape(m_document);
    } catch (const plat::ArchiveException&) {
        // The text was written by this program from a shape it had read; a part whose text
        // does not read back has nothing to drop.
    }
    if (!shape)
        return false;
    const double factor = m_document->GetPaperScaleFactor();
    const double scale = factor > 0 ? part->GetScale() / factor : 0;
    if (!m_document->GetPartsFitScale() && std::isfinite(scale) && scale > 0)
        shape->Scale(part->GetInsertionPoint(), scale, scale);
    tool->DropShape(m_document, shape.Get());
    return true;
}
