#include "app/ToolDialogs.h"

#include "app/AttributeControls.h"
#include "app/ColorMenu.h"
#include "app/SizeManager.h"
#include "core/CadShape.h"
#include "platform/Dc.h"
#include "platform/Number.h"
#include "platform/Profile.h"
#include "shapes/StyleItemDrawing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <string>

namespace {

constexpr const char* kColorDialogSection = "ColorDialog";
constexpr int kCustomColorCount = 16;
constexpr int kDefaultCustomColor = 0xFFFFFF;
// The gradation angle is kept within these; a typed value beyond becomes the limit minus one.
constexpr double kAngleLimit = 1000;

double ReadNumber(const QLineEdit& edit) {
    return plat::Atof(edit.text().toStdString());
}

// The face colour that the dialog would give, filling the whole widget.
class CGradationPreview : public QWidget {
public:
    CGradationPreview(const CGradationDialog& dialog, QWidget* parent)
        : QWidget(parent), m_dialog(dialog) {
        setMinimumSize(96, 64);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const CObjectPtr<CFaceColor> face = m_dialog.GetFaceColor();
        PaintItemThroughDc(painter, rect(), *this,
                           [&face](plat::Dc& dc, const plat::PixelRect& itemRect) {
                               face->FillRect(dc, itemRect);
                           });
    }

private:
    const CGradationDialog& m_dialog;
};

QDialogButtonBox* AddOkCancel(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace

bool DoColorDialog(QWidget* parent, uint32_t& color) {
    for (int i = 0; i < kCustomColorCount; ++i)
        QColorDialog::setCustomColor(
            i, plat::ToQColor(uint32_t(plat::GetProfileInt(kColorDialogSection, std::to_string(i),
                                                           kDefaultCustomColor))));
    QColorDialog dialog(plat::ToQColor(color), parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        color = plat::FromQColor(dialog.selectedColor());
    for (int i = 0; i < kCustomColorCount; ++i)
        plat::WriteProfileInt(kColorDialogSection, std::to_string(i),
                              int(plat::FromQColor(QColorDialog::customColor(i))));
    return ok;
}

// --- Character width ---------------------------------------------------------------------------

CFontWidthDialog::CFontWidthDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("文字の幅"));
    m_combo = new CSizeComboBox(0, this);
    const CSizeManager& presets = GetFontWidthManager();
    m_combo->Fill(presets.GetValues(), PROP_FONT_WIDTH_SCALE, presets.GetMinimum(),
                  presets.GetMaximum());
    auto* row = new QHBoxLayout;
    row->addWidget(m_combo);
    row->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(AddOkCancel(*this));
    SetPercent(100);
}

void CFontWidthDialog::SetPercent(double percent) {
    m_combo->SetValue(percent);
}

double CFontWidthDialog::GetPercent() const {
    return m_combo->GetValue();
}

// OK takes what is typed, as leaving the field would.
void CFontWidthDialog::accept() {
    m_combo->Commit();
    if (m_combo->IsValid(m_combo->GetValue()))
        QDialog::accept();
}

// --- Gradation -----------------------------------------------------------------------------------

CGradationDialog::CGradationDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("グラデーション"));
    m_record.kind = kFaceKindGradation | GRADATION_LINEAR;
    m_record.color = plat::RGB(0, 0, 0);
    m_record.endColor = plat::RGB(255, 255, 255);
    m_record.centerX = 0.5;
    m_record.centerY = 0.5;
    m_record.middlePosition = 0.5;
    m_record.middleColor = plat::RGB(128, 128, 128);

    m_types = new QButtonGroup(this);
    auto* typeRow = new QHBoxLayout;
    const char* typeNames[] = {"線", "矩形", "円"};
    for (int type = GRADATION_LINEAR; type <= GRADATION_CIRCULAR; ++type) {
        auto* radio = new QRadioButton(QString::fromUtf8(typeNames[type]), this);
        m_types->addButton(radio, type);
        typeRow->addWidget(radio);
    }
    m_angle = new QLineEdit(this);
    m_centerX = new QLineEdit(this);
    m_centerY = new QLineEdit(this);
    m_startColor = new QToolButton(this);
    m_endColor = new QToolButton(this);
    m_middleColor = new QToolButton(this);
    m_middle = new QCheckBox(QStringLiteral("中間"), this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, 100);
    m_preview = new CGradationPreview(*this, this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("タイプ"), typeRow);
    form->addRow(QStringLiteral("角度"), m_angle);
    form->addRow(QStringLiteral("X: (%)"), m_centerX);
    form->addRow(QStringLiteral("Y: (%)"), m_centerY);
    auto* colors = new QHBoxLayout;
    colors->addWidget(m_startColor);
    colors->addWidget(m_slider);
    colors->addWidget(m_endColor);
    auto* middleRow = new QHBoxLayout;
    middleRow->addWidget(m_middle);
    middleRow->addWidget(m_middleColor);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(colors);
    layout->addLayout(middleRow);
    layout->addWidget(m_preview);
    layout->addWidget(AddOkCancel(*this));

    connect(m_types, &QButtonGroup::idClicked, this, [this](int type) { OnTypeChosen(type); });
    connect(m_angle, &QLineEdit::textChanged, this, [this] { OnAngleEdited(); });
    connect(m_centerX, &QLineEdit::textChanged, this, [this] { OnCenterEdited(); });
    connect(m_centerY, &QLineEdit::textChanged, this, [this] { OnCenterEdited(); });
    connect(m_middle, &QCheckBox::toggled, this, [this] { OnMiddleToggled(); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        m_record.middlePosition = position / 100.0;
        m_preview->update();
    });
    connect(m_startColor, &QToolButton::clicked, this,
            [this] { ChooseColor(m_record.color, *m_startColor); });
    connect(m_endColor, &QToolButton::clicked, this,
            [this] { ChooseColor(m_record.endColor, *m_endColor); });
    connect(m_middleColor, &QToolButton::clicked, this,
            [this] { ChooseColor(m_record.middleColor, *m_middleColor); });
    LoadControls();
}

void CGradationDialog::SetFaceColor(CFaceColor* faceColor) {
    FaceColorRecord record;
    if (!faceColor || faceColor->GetData(sizeof(record), &record) != kGradationRecordSize ||
        !(record.kind & kFaceKindGradation))
        return;
    m_record = record;
    LoadControls();
}

CObjectPtr<CFaceColor> CGradationDialog::GetFaceColor() const {
    return CObjectPtr<CFaceColor>(new CFaceColor(&m_record, kGradationRecordSize));
}

// The controls show the record; the fields that the type does not use show their defaults
// and so go back into the record as those.
void CGradationDialog::LoadControls() {
    const int type = m_record.kind - kFaceKindGradation;
    const bool usesAngle = type != GRADATION_CIRCULAR;
    const bool usesCenter = type != GRADATION_LINEAR;
    const int position = int(m_record.middlePosition * 100);
    const bool middle = m_record.middleFlag == 1;
    m_loading = true;
    if (QAbstractButton* radio = m_types->button(type))
        radio->setChecked(true);
    m_angle->setText(QString::asprintf("%g", usesAngle ? m_record.angle : 0.0));
    m_centerX->setText(QString::asprintf("%g", usesCenter ? m_record.centerX * 100 : 50.0));
    m_centerY->setText(QString::asprintf("%g", usesCenter ? m_record.centerY * 100 : 50.0));
    m_slider->setValue(position);
    m_middle->setChecked(middle);
    m_loading = false;
    m_record.angle = ReadNumber(*m_angle);
    m_record.centerX = ReadNumber(*m_centerX) * 0.01;
    m_record.centerY = ReadNumber(*m_centerY) * 0.01;
    m_record.middlePosition = position / 100.0;
    ShowColor(*m_startColor, m_record.color);
    ShowColor(*m_endColor, m_record.endColor);
    ShowColor(*m_middleColor, m_record.middleColor);
    OnMiddleToggled();
}

void CGradationDialog::OnTypeChosen(int type) {
    m_record.kind = kFaceKindGradation + type;
    m_preview->update();
}

void CGradationDialog::OnAngleEdited() {
    if (m_loading)
        return;
    double angle = ReadNumber(*m_angle);
    if (std::abs(angle) > kAngleLimit) {
        angle = angle > 0 ? kAngleLimit - 1 : 1 - kAngleLimit;
        m_angle->setText(QString::asprintf("%g", angle));
    }
    m_record.angle = angle;
    m_preview->update();
}

void CGradationDialog::OnCenterEdited() {
    if (m_loading)
        return;
    m_record.centerX = ReadNumber(*m_centerX) * 0.01;
    m_record.centerY = ReadNumber(*m_centerY) * 0.01;
    m_preview->update();
}

void CGradationDialog::OnMiddleToggled() {
    if (m_loading)
        return;
    const bool checked = m_middle->isChecked();
    m_middleColor->setEnabled(checked);
    m_slider->setEnabled(checked);
    m_record.middleFlag = checked ? 1 : 0;
    if (checked)
        m_record.middlePosition = m_slider->value() / 100.0;
    m_preview->update();
}

void CGradationDialog::ChooseColor(uint32_t& field, QToolButton& button) {
    uint32_t color = field;
    if (!DoColorDialog(this, color))
        return;
    field = color;
    ShowColor(button, color);
    m_preview->update();
}

void CGradationDialog::ShowColor(QToolButton& button, uint32_t color) {
    button.setIcon(ColorSwatchIcon(color));
}

// --- The tools' host -------------------------------------------------------------------------

CAppToolCommandHost::CAppToolCommandHost(QWidget& parent) : QObject(&parent), m_parent(parent) {
    SetToolCommandHost(this);
    SetPresetAccess(
        {[](int index, double* out) { return GetLineWidthManager().GetValue(index, out); },
         [](int index, double* out) { return GetFontWidthManager().GetValue(index, out); }});
}

CAppToolCommandHost::~CAppToolCommandHost() {
    if (GetToolCommandHost() == this) {
        SetToolCommandHost(nullptr);
        SetPresetAccess({});
    }
}

bool CAppToolCommandHost::RunColorDialog(uint32_t& color) {
    return DoColorDialog(&m_parent, color);
}

CObjectPtr<CFaceColor> CAppToolCommandHost::RunGradationDialog(CFaceColor* faceColor) {
    CGradationDialog dialog(&m_parent);
    dialog.SetFaceColor(faceColor);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.GetFaceColor();
}

bool CAppToolCommandHost::RunFontWidthDialog(double& percent) {
    CFontWidthDialog dialog(&m_parent);
    dialog.SetPercent(percent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    percent = dialog.GetPercent();
    return true;
}

uint32_t CAppToolCommandHost::GetScreenPixel(int screenX, int screenY) {
    QScreen* screen = QGuiApplication::screenAt(QPoint(screenX, screenY));
    if (!screen)
        return 0;
    const QPoint local = QPoint(screenX, screenY) - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    return pixel.isNull() ? 0 : plat::FromQColor(pixel.pixelColor(0, 0));
}
