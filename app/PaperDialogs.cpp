/*
 * Runs two modal choices, paper size with direction and drawing scale, over the predefined lists
 * held by GetPaperInfoManager. Choosing a row fills the number fields, and typing selects the
 * matching row or none. The list's signals are blocked while typed input moves the selection, so
 * the two directions do not chase each other. The size dialog settles its result in accept, while
 * the scale dialog updates m_scale as rows are chosen or values typed and reads the field again on
 * OK.
 */
#include "app/PaperDialogs.h"

#include "platform/Number.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "shapes/DialogButtons.h"
#include "shapes/NumberField.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kCustomPaperName = 236;

void Name(QWidget* widget, int id) {
    widget->setObjectName(QString::number(id));
}

QString FormatG(double value) {
    return QString::fromStdString(plat::FormatG(value));
}

// The first predefined size of these sides within the tolerance; -1 when there is none.
int FindListedSize(double width, double height) {
    const CPaperInfoManager& papers = GetPaperInfoManager();
    for (int i = 0; i < papers.GetPaperSizeCount(); ++i) {
        const CPaperSizeInfo size = papers.GetPaperSize(i);
        // Width is compared with width and height with height, so sides of 297 and 210 do not find
        // an entry of 210 by 297.
        if (FloatEq(size.m_width, width) && FloatEq(size.m_height, height))
            return i;
    }
    return -1;
}

// The first predefined scale of this factor within the tolerance; -1 when there is none.
int FindListedScale(double factor) {
    const CPaperInfoManager& papers = GetPaperInfoManager();
    for (int i = 0; i < papers.GetPaperScaleCount(); ++i)
        if (FloatEq(papers.GetPaperScale(i).m_factor, factor))
            return i;
    return -1;
}

// The selected row of a single-selection list, -1 for none. The current row does not serve:
// a list that gets the focus makes its first row current without the user choosing it.
int SelectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

// A row of -1 leaves nothing selected, which SelectedRow then reports as -1.
void SelectRow(QListWidget& list, int row) {
    list.clearSelection();
    list.setCurrentRow(row);
}

} // namespace

CPaperSetupDialog::CPaperSetupDialog(QWidget* parent, const CPaperSizeInfo& paper, int direction)
    : QDialog(parent), m_paper(paper), m_direction(direction) {
    setWindowTitle(QString::fromUtf8("用紙設定"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    Name(m_list, IDC_PAPER_LIST);
    const CPaperInfoManager& papers = GetPaperInfoManager();
    for (int i = 0; i < papers.GetPaperSizeCount(); ++i) {
        const CPaperSizeInfo size = papers.GetPaperSize(i);
        // %4g pads each side to at least four characters: 841 by 1189 ends in "841mm X1189mm", 210
        // by 297 in "210mm X 297mm".
        m_list->addItem(plat::ToQString(size.m_name) +
                        QString::asprintf(" %4gmm X%4gmm", size.m_width, size.m_height));
    }
    layout->addWidget(m_list);

    auto* directionBox = new QGroupBox(QString::fromUtf8("方向"), this);
    auto* directionLayout = new QHBoxLayout(directionBox);
    m_portrait = new QRadioButton(QString::fromUtf8("縦"), directionBox);
    m_landscape = new QRadioButton(QString::fromUtf8("横"), directionBox);
    Name(m_portrait, IDC_PAPER_PORTRAIT);
    Name(m_landscape, IDC_PAPER_LANDSCAPE);
    directionLayout->addWidget(m_portrait);
    directionLayout->addWidget(m_landscape);
    (direction == 1 ? m_landscape : m_portrait)->setChecked(true);
    layout->addWidget(directionBox);

    auto* sides = new QGridLayout;
    m_width = new QLineEdit(this);
    m_height = new QLineEdit(this);
    Name(m_width, IDC_PAPER_WIDTH);
    Name(m_height, IDC_PAPER_HEIGHT);
    sides->addWidget(new QLabel(QString::fromUtf8("幅"), this), 0, 0);
    sides->addWidget(m_width, 0, 1);
    sides->addWidget(new QLabel(QStringLiteral("mm"), this), 0, 2);
    sides->addWidget(new QLabel(QString::fromUtf8("高さ"), this), 1, 0);
    sides->addWidget(m_height, 1, 1);
    sides->addWidget(new QLabel(QStringLiteral("mm"), this), 1, 2);
    layout->addLayout(sides);
    AddOkCancelButtons(*this, *layout);

    m_width->setText(FormatG(m_paper.m_width));
    m_height->setText(FormatG(m_paper.m_height));
    SelectRow(*m_list, FindListedSize(m_paper.m_width, m_paper.m_height));
    // The signal is connected only afterwards, so this is called by hand. A listed size takes the
    // list's own name and sides; for an unlisted one it returns at once and the paper passed in
    // stays.
    OnListChanged();
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnListChanged(); });
    m_width->setFocus();
    // textEdited reports typing but not setText, so OnListChanged can fill both fields without
    // starting OnSideEdited halfway through.
    connect(m_width, &QLineEdit::textEdited, this, [this] { OnSideEdited(); });
    connect(m_height, &QLineEdit::textEdited, this, [this] { OnSideEdited(); });
}

void CPaperSetupDialog::OnListChanged() {
    const int row = SelectedRow(*m_list);
    if (row < 0)
        return;
    m_paper = GetPaperInfoManager().GetPaperSize(row);
    m_width->setText(FormatG(m_paper.m_width));
    m_height->setText(FormatG(m_paper.m_height));
}

void CPaperSetupDialog::OnSideEdited() {
    const double width = ParseNumberField(*m_width).value_or(0);
    const double height = ParseNumberField(*m_height).value_or(0);
    // Without the blocker a match would run OnListChanged, which would rewrite the text being
    // typed. m_paper is left alone here; accept builds it from the row or the sides.
    const QSignalBlocker quiet(m_list);
    SelectRow(*m_list, FindListedSize(width, height));
}

void CPaperSetupDialog::accept() {
    constexpr NumberRange kSides{kMinPaperLength, kMaxPaperLength};
    // The sides are checked one at a time, and a refusal returns before m_paper or m_direction
    // changes.
    const std::optional<double> width = ReadNumberField(*m_width, kSides);
    if (!width)
        return;
    const std::optional<double> height = ReadNumberField(*m_height, kSides);
    if (!height)
        return;
    const int row = SelectedRow(*m_list);
    // A selected row wins over the typed sides, which may match it only within the tolerance, so
    // the result carries the list's name and numbers.
    if (row >= 0) {
        m_paper = GetPaperInfoManager().GetPaperSize(row);
    } else {
        m_paper = CPaperSizeInfo(FormatCustomPaperName(*width, *height), *width, *height);
    }
    m_direction = m_landscape->isChecked() ? 1 : 0;
    QDialog::accept();
}

CPaperScaleDialog::CPaperScaleDialog(QWidget* parent, const CPaperScaleInfo& scale, bool freeValue)
    : QDialog(parent), m_scale(scale) {
    setWindowTitle(QString::fromUtf8("縮尺設定"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QString::fromUtf8("縮尺"), this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* freeRow = new QHBoxLayout;
    m_free = new QCheckBox(QString::fromUtf8("任意"), box);
    m_value = new QLineEdit(FormatG(scale.m_factor), box);
    m_list = new QListWidget(box);
    Name(m_free, IDC_SCALE_FREE);
    Name(m_value, IDC_SCALE_VALUE);
    Name(m_list, IDC_SCALE_LIST);
    freeRow->addWidget(m_free);
    freeRow->addWidget(m_value);
    boxLayout->addLayout(freeRow);
    boxLayout->addWidget(m_list);
    layout->addWidget(box);
    AddOkCancelButtons(*this, *layout);

    const CPaperInfoManager& papers = GetPaperInfoManager();
    for (int i = 0; i < papers.GetPaperScaleCount(); ++i)
        m_list->addItem(plat::ToQString(papers.GetPaperScale(i).m_name));
    const int listed = FindListedScale(scale.m_factor);
    {
        const QSignalBlocker quiet(m_list);
        SelectRow(*m_list, listed >= 0 ? listed : 0);
    }
    m_free->setChecked(freeValue);
    // setChecked does not emit clicked, so the first enabled states are set by hand.
    OnFreeClicked();
    connect(m_free, &QCheckBox::clicked, this, [this] { OnFreeClicked(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnListChanged(); });
    connect(m_value, &QLineEdit::textEdited, this, [this] { OnValueEdited(); });
}

bool CPaperScaleDialog::IsFreeValue() const {
    return m_free->isChecked();
}

// Either the field or the list is enabled, never both. m_scale stays as it is until a row is
// chosen, a value typed or OK pressed.
void CPaperScaleDialog::OnFreeClicked() {
    m_value->setEnabled(m_free->isChecked());
    m_list->setEnabled(!m_free->isChecked());
}

void CPaperScaleDialog::OnListChanged() {
    const int row = SelectedRow(*m_list);
    if (row < 0)
        return;
    m_scale = GetPaperInfoManager().GetPaperScale(row);
    m_value->setText(FormatG(m_scale.m_factor));
}

void CPaperScaleDialog::OnValueEdited() {
    double value = ParseNumberField(*m_value).value_or(0);
    // Text that does not parse counts as 0 and so becomes 1, as does -5; the field keeps what was
    // typed. With the box ticked, -5 thus gives the list's entry for 1, or a scale named from the
    // number 1 if none is listed.
    if (FloatLe(value, 0))
        value = 1;
    if (!m_free->isChecked())
        return;
    const int listed = FindListedScale(value);
    const QSignalBlocker quiet(m_list);
    if (listed >= 0) {
        SelectRow(*m_list, listed);
        m_scale = GetPaperInfoManager().GetPaperScale(listed);
        return;
    }
    m_scale = CPaperScaleInfo(plat::FormatG(value), value);
    SelectRow(*m_list, -1);
}

void CPaperScaleDialog::accept() {
    if (!ReadNumberField(*m_value))
        return;
    // Ticking the box without typing does not run OnValueEdited, nor does text set by code, so it
    // runs here to make m_scale follow the field. With the box clear, m_scale is already the
    // chosen row's scale or the one passed in.
    if (m_free->isChecked())
        OnValueEdited();
    QDialog::accept();
}

bool RunPaperSetupPrompt(CPaperSizeInfo& paper, int& direction) {
    CPaperSetupDialog dialog(QApplication::activeWindow(), paper, direction);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // GetPaperSize refers into the dialog, so the result is copied out while the dialog still
    // exists.
    paper = dialog.GetPaperSize();
    direction = dialog.GetDirection();
    return true;
}
