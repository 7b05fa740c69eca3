/*
 * Runs the modal dialogs that tool commands ask for and hands back their results. Tools reach them
 * through the installed CAppToolCommandHost, which opens a dialog over its parent window, loads
 * the caller's value and reads the result only after OK. On Cancel the caller's colour or percent
 * stays as it was. Around the colour dialog, the custom colours travel from the profile to Qt's
 * shared store and back.
 */
#include "app/ToolDialogs.h"

#include "app/AttributeControls.h"
#include "app/SizeManager.h"
#include "core/CadShape.h"
#include "core/Geometry.h"
#include "platform/Dc.h"
#include "platform/Profile.h"
#include "shapes/NumberField.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <string>

namespace {

constexpr const char* kColorDialogSection = "ColorDialog";
constexpr int kCustomColorCount = 16;
constexpr int kDefaultCustomColor = 0xFFFFFF;
// The character width dialog takes 1 % to 1000 %, to hundredths.
constexpr double kMinFontWidth = 1;
constexpr double kMaxFontWidth = 1000;
// A power of ten, not a count of digits: -2 rounds to 0.01, so 66.666 becomes 66.67.
constexpr int kFontWidthDecimals = -2;

QDialogButtonBox* AddOkCancel(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace

bool DoColorDialog(QWidget* parent, uint32_t& color) {
    // Qt keeps custom colours per application, not per dialog, so they are set before the dialog
    // is built.
    for (int i = 0; i < kCustomColorCount; ++i)
        QColorDialog::setCustomColor(
            i, plat::ToQColor(uint32_t(plat::GetProfileInt(kColorDialogSection, std::to_string(i),
                                                           kDefaultCustomColor))));
    QColorDialog dialog(plat::ToQColor(color), parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        color = plat::FromQColor(dialog.selectedColor());
    // Runs after Cancel too: custom colours edited in the dialog are kept even when no colour is
    // chosen.
    for (int i = 0; i < kCustomColorCount; ++i)
        plat::WriteProfileInt(kColorDialogSection, std::to_string(i),
                              int(plat::FromQColor(QColorDialog::customColor(i))));
    return ok;
}

// --- Character width ---------------------------------------------------------------------------

CFontWidthDialog::CFontWidthDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("文字の幅"));
    m_combo = new CSizeComboBox(0, this, plat::EditCommit::WhenAccepted);
    const CSizeManager& presets = GetFontWidthManager();
    m_combo->Fill(presets.GetValues(), PROP_FONT_WIDTH_SCALE, presets.GetMinimum(),
                  presets.GetMaximum());
    // The range for typed values is the dialog's own 1 to 1000, the same limits accept() reads
    // with, whereas Fill was given the minimum and maximum of the preset list.
    m_combo->SetRange(kMinFontWidth, kMaxFontWidth);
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

// OK takes what is typed, rounded to hundredths of a percent; text that is not a number in
// range is refused with a message and the dialog stays open.
void CFontWidthDialog::accept() {
    const std::optional<double> typed =
        ReadNumberField(*m_combo->lineEdit(), {kMinFontWidth, kMaxFontWidth});
    // Returning without QDialog::accept() is what keeps the dialog open.
    if (!typed)
        return;
    const double rounded = RoundToPowerOfTen(*typed, kFontWidthDecimals);
    if (!m_combo->IsValid(rounded))
        return;
    // The rounded value goes back into the combo box because GetPercent() reads it from there once
    // the dialog has closed.
    m_combo->SetValue(rounded);
    QDialog::accept();
}

// --- The tools' host -------------------------------------------------------------------------

CAppToolCommandHost::CAppToolCommandHost(QWidget& parent) : QObject(&parent), m_parent(parent) {
    SetToolCommandHost(this);
    // The preset readers capture nothing and ask the size managers at each call, so later changes
    // to the lists are seen.
    SetPresetAccess(
        {[](int index, double* out) { return GetLineWidthManager().GetValue(index, out); },
         [](int index, double* out) { return GetFontWidthManager().GetValue(index, out); }});
}

CAppToolCommandHost::~CAppToolCommandHost() {
    // Withdraws only its own registration: if another host has been installed since, that host and
    // its preset access stay in place.
    if (GetToolCommandHost() == this) {
        SetToolCommandHost(nullptr);
        SetPresetAccess({});
    }
}

bool CAppToolCommandHost::RunColorDialog(uint32_t& color) {
    return DoColorDialog(&m_parent, color);
}

// An empty pointer means Cancel. The apply handler is given to the dialog before it runs, so it
// can be called while the dialog is still open.
CObjectPtr<CFaceColor> CAppToolCommandHost::RunGradationDialog(CFaceColor* faceColor,
                                                               const ApplyFaceColor& apply) {
    CGradationDialog dialog(&m_parent);
    dialog.SetFaceColor(faceColor);
    dialog.SetApplyHandler(apply);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.GetFaceColor();
}

bool CAppToolCommandHost::RunFontWidthDialog(double& percent) {
    CFontWidthDialog dialog(&m_parent);
    dialog.SetPercent(percent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only after OK, so the caller's percent survives a Cancel.
    percent = dialog.GetPercent();
    return true;
}

uint32_t CAppToolCommandHost::GetScreenPixel(int screenX, int screenY) {
    QScreen* screen = QGuiApplication::screenAt(QPoint(screenX, screenY));
    if (!screen)
        return 0;
    // The grab takes coordinates relative to the screen, not the desktop: with a screen starting
    // at (1920,0), the point (2000,50) becomes (80,50). A point on no screen has already answered
    // 0.
    const QPoint local = QPoint(screenX, screenY) - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    return pixel.isNull() ? 0 : plat::FromQColor(pixel.pixelColor(0, 0));
}
