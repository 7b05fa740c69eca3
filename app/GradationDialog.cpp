/*
 * Edits a gradation face colour through one FaceColorRecord, m_record, that the controls, the
 * colour bar and the preview share. SetFaceColor loads a record and LoadControls shows it; after
 * that each edit writes straight into the record and ShowChange repaints. GetFaceColor builds a
 * new face colour from the record for the preview, the update button and the caller. The m_loading
 * flag keeps the text and check box handlers from writing back while LoadControls fills the
 * controls.
 */
#include "app/GradationDialog.h"

#include "app/ColorMenu.h"
#include "core/ExprEvaluator.h"
#include "platform/Dc.h"
#include "shapes/NumberField.h"
#include "shapes/StyleItemDrawing.h"
#include "tools/ToolCommands.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The gradation angle is kept within these; a typed value beyond becomes the limit minus one.
constexpr double kAngleLimit = 1000;
constexpr int kBarSteps = 32;
constexpr int kHalfBarSteps = kBarSteps / 2;
constexpr int kPaletteEntries = 64;
constexpr int kSliderMaximum = 100;

// The colour a fraction step / steps of the way from one colour to another, each channel
// truncated to a byte; step steps exactly reach the second colour.
plat::COLORREF StepColor(plat::COLORREF from, plat::COLORREF to, int step, int steps) {
    const auto channel = [step, steps](uint8_t a, uint8_t b) {
        // The truncation is applied to the sum, so from 0 to 255 in 31 steps, step 1 gives 8 (from
        // 8.2), and from 255 to 0 it gives 246 (from 246.8). The steps count must not be 0;
        // AppendBands passes 31 or 15.
        return uint8_t(a + (double(b) - a) * step / steps);
    };
    return plat::RGB(channel(plat::GetRValue(from), plat::GetRValue(to)),
                     channel(plat::GetGValue(from), plat::GetGValue(to)),
                     channel(plat::GetBValue(from), plat::GetBValue(to)));
}

// count bands of bandWidth from x, the first in from, each next one step nearer to (and the
// last equal to) to.
void AppendBands(std::vector<GradationBand>& bands, double& x, double bandWidth, int count,
                 plat::COLORREF from, plat::COLORREF to) {
    for (int i = 0; i < count; ++i) {
        // Edges are cut to whole pixels while x keeps its fraction, so neighbouring bands share an
        // edge and rounding does not add up. With a band width of 3.125 from 0, the bands are 0 to
        // 3, 3 to 6, 6 to 9, 9 to 12 and 12 to 15. Bands narrower than a pixel may come out empty.
        bands.push_back({int(x), int(x + bandWidth), StepColor(from, to, i, count - 1)});
        x += bandWidth;
    }
}

std::optional<double> ParsedNumber(const QLineEdit& edit) {
    return ExprEvaluateNumber(edit.text().toStdString());
}

// The 32 colour steps of the dialog's record, as they are (no display colour mapping).
class CGradationBar : public QWidget {
public:
    CGradationBar(const FaceColorRecord& record, QWidget* parent)
        : QWidget(parent), m_record(record) {
        // Leaves at least four pixels for each band when there is no middle colour, 128 in all.
        setMinimumSize(kBarSteps * 4, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        std::optional<GradationMiddle> middle;
        if (m_record.middleFlag == 1)
            middle = GradationMiddle{m_record.middlePosition, m_record.middleColor};
        for (const GradationBand& band :
             GradationBarBands(0, width(), m_record.color, m_record.endColor, middle))
            painter.fillRect(band.left, 0, band.right - band.left, height(),
                             plat::ToQColor(band.color));
    }

private:
    // A reference to the dialog's own record, so a repaint is enough to show a change.
    const FaceColorRecord& m_record;
};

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
        // Built afresh on each paint, so the preview shows the record as it is at that moment.
        const CObjectPtr<CFaceColor> face = m_dialog.GetFaceColor();
        PaintItemThroughDc(painter, rect(), *this,
                           [&face](plat::Dc& dc, const plat::PixelRect& itemRect) {
                               face->FillRect(dc, itemRect);
                           });
    }

private:
    const CGradationDialog& m_dialog;
};

} // namespace

// Without a middle the 32 bands are equally wide. With one, 16 bands lead to the middle colour and
// 16 lead on from it, and the position shares out the width. For a width of 320 and position 0.25,
// the first 16 are 5 pixels wide and fill 80, the others are 15 wide and fill 240.
std::vector<GradationBand> GradationBarBands(int left, int width, plat::COLORREF start,
                                             plat::COLORREF end,
                                             std::optional<GradationMiddle> middle) {
    std::vector<GradationBand> bands;
    bands.reserve(kBarSteps);
    double x = left;
    const double bandWidth = double(width) / kBarSteps;
    if (!middle) {
        AppendBands(bands, x, bandWidth, kBarSteps, start, end);
        return bands;
    }
    // x is passed by reference and moves along, so the second call starts where the first ended.
    // The middle colour appears twice, as the last band of one half and the first of the other.
    AppendBands(bands, x, bandWidth * middle->position * 2, kHalfBarSteps, start, middle->color);
    AppendBands(bands, x, bandWidth * (1 - middle->position) * 2, kHalfBarSteps, middle->color,
                end);
    return bands;
}

// --- Palette button ------------------------------------------------------------------------------

CColorMenuButton::CColorMenuButton(QWidget* parent) : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    AppendColorGrid(*menu, [this](int entry, QObject* actionParent) {
        auto* action =
            new QAction(ColorSwatchIcon(GetColorTable()[size_t(entry)]), QString(), actionParent);
        // The entry is captured by value, since the action is triggered long after this function
        // has returned.
        connect(action, &QAction::triggered, this, [this, entry] { ChoosePaletteEntry(entry); });
        return action;
    });
    setMenu(menu);
    SetColor(0);
}

// Does not emit ColorChosen; only a choice from the menu does. LoadControls can therefore set the
// buttons without its colours coming back as edits.
void CColorMenuButton::SetColor(plat::COLORREF color) {
    m_color = color;
    setIcon(ColorSwatchIcon(color));
}

void CColorMenuButton::ChoosePaletteEntry(int entry) {
    if (entry < 0 || entry >= kPaletteEntries)
        return;
    SetColor(GetColorTable()[size_t(entry)]);
    emit ColorChosen(m_color);
}

// --- Dialog --------------------------------------------------------------------------------------

CGradationDialog::CGradationDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("グラデーション"));
    // Starting values for a dialog that is given no face colour: linear, black to white, with the
    // centre and the middle position halfway.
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
    // The type value serves both as index into the names and as button id, so the names must stay
    // in the order of the constants. LoadControls finds the button by the same id.
    for (int type = GRADATION_LINEAR; type <= GRADATION_CIRCULAR; ++type) {
        auto* radio = new QRadioButton(QString::fromUtf8(typeNames[type]), this);
        m_types->addButton(radio, type);
        typeRow->addWidget(radio);
    }
    m_angle = new QLineEdit(this);
    m_centerX = new QLineEdit(this);
    m_centerY = new QLineEdit(this);
    m_startColor = new CColorMenuButton(this);
    m_endColor = new CColorMenuButton(this);
    m_middleColor = new CColorMenuButton(this);
    m_middle = new QCheckBox(QStringLiteral("中間"), this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, kSliderMaximum);
    // Both widgets refer to this dialog's record instead of a copy, so SetFaceColor must assign
    // into m_record, as it does, for them to follow.
    m_bar = new CGradationBar(m_record, this);
    m_preview = new CGradationPreview(*this, this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("タイプ"), typeRow);
    form->addRow(QStringLiteral("角度"), m_angle);
    form->addRow(QStringLiteral("X: (%)"), m_centerX);
    form->addRow(QStringLiteral("Y: (%)"), m_centerY);
    auto* colors = new QHBoxLayout;
    colors->addWidget(m_startColor);
    colors->addWidget(m_bar, 1);
    colors->addWidget(m_endColor);
    auto* middleRow = new QHBoxLayout;
    middleRow->addWidget(m_middle);
    middleRow->addWidget(m_slider, 1);
    middleRow->addWidget(m_middleColor);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(colors);
    layout->addLayout(middleRow);
    layout->addWidget(m_preview);
    layout->addLayout(CreateButtons());

    // idClicked comes from clicks only, not from setChecked, so this handler needs no m_loading
    // test. The textChanged and toggled signals below do fire on changes made by the program.
    connect(m_types, &QButtonGroup::idClicked, this, [this](int type) { OnTypeChosen(type); });
    connect(m_angle, &QLineEdit::textChanged, this, [this] { OnAngleEdited(); });
    connect(m_centerX, &QLineEdit::textChanged, this, [this] { OnCenterEdited(); });
    connect(m_centerY, &QLineEdit::textChanged, this, [this] { OnCenterEdited(); });
    connect(m_middle, &QCheckBox::toggled, this, [this] { OnMiddleToggled(); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        m_record.middlePosition = position / double(kSliderMaximum);
        ShowChange();
    });
    connect(m_startColor, &CColorMenuButton::ColorChosen, this, [this](plat::COLORREF color) {
        m_record.color = color;
        ShowChange();
    });
    connect(m_endColor, &CColorMenuButton::ColorChosen, this, [this](plat::COLORREF color) {
        m_record.endColor = color;
        ShowChange();
    });
    connect(m_middleColor, &CColorMenuButton::ColorChosen, this, [this](plat::COLORREF color) {
        m_record.middleColor = color;
        ShowChange();
    });
    // Comes last, as it needs all the controls to exist and ends by setting the enabled states
    // through OnMiddleToggled.
    LoadControls();
}

QLayout* CGradationDialog::CreateButtons() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    // A button with the apply role triggers neither accepted nor rejected, so an update leaves the
    // dialog open.
    m_update = buttons->addButton(QStringLiteral("更新"), QDialogButtonBox::ApplyRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGradationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_update, &QPushButton::clicked, this, [this] { OnUpdate(); });
    auto* row = new QHBoxLayout;
    row->addWidget(buttons);
    return row;
}

void CGradationDialog::SetFaceColor(CFaceColor* faceColor) {
    FaceColorRecord record;
    // Takes over the record only if the face colour exists, returns exactly the size of a
    // gradation record and has the gradation bit in its kind. Otherwise the dialog keeps what it
    // showed before.
    if (!faceColor || faceColor->GetData(sizeof(record), &record) != kGradationRecordSize ||
        !(record.kind & kFaceKindGradation))
        return;
    m_record = record;
    LoadControls();
}

CObjectPtr<CFaceColor> CGradationDialog::GetFaceColor() const {
    return CObjectPtr<CFaceColor>(new CFaceColor(&m_record, kGradationRecordSize));
}

void CGradationDialog::SetApplyHandler(std::function<void(CFaceColor*)> apply) {
    m_apply = std::move(apply);
}

// The controls show the record; the fields that the type does not use show their defaults
// and so go back into the record as those.
void CGradationDialog::LoadControls() {
    // Everything to be shown is worked out before the first control changes, because the slider's
    // handler writes into the record even while loading.
    const int type = m_record.kind - kFaceKindGradation;
    const bool usesAngle = type != GRADATION_CIRCULAR;
    const bool usesCenter = type != GRADATION_LINEAR;
    // Cut to whole slider steps: 0.255 becomes 25 and goes back into the record as 0.25.
    const int position = int(m_record.middlePosition * kSliderMaximum);
    const bool middle = m_record.middleFlag == 1;
    const double angle = usesAngle ? m_record.angle : 0.0;
    // The record holds fractions and the field percent, so 0.3 shows as 30. For a linear gradation
    // the field shows 50 instead, and the record then gets 0.5.
    const double centerX = usesCenter ? m_record.centerX * 100 : 50.0;
    const double centerY = usesCenter ? m_record.centerY * 100 : 50.0;
    m_loading = true;
    if (QAbstractButton* radio = m_types->button(type))
        radio->setChecked(true);
    m_angle->setText(QString::asprintf("%g", angle));
    m_centerX->setText(QString::asprintf("%g", centerX));
    m_centerY->setText(QString::asprintf("%g", centerY));
    m_slider->setValue(position);
    m_middle->setChecked(middle);
    m_loading = false;
    // Stored from the numbers and not from the field texts, which %g shortens to six significant
    // digits.
    m_record.angle = angle;
    m_record.centerX = centerX * 0.01;
    m_record.centerY = centerY * 0.01;
    m_record.middlePosition = position / double(kSliderMaximum);
    m_startColor->SetColor(m_record.color);
    m_endColor->SetColor(m_record.endColor);
    m_middleColor->SetColor(m_record.middleColor);
    // Called by hand because the toggled signal was ignored while loading, and is not sent at all
    // if the box did not change. It must follow the clearing of m_loading, or it would return at
    // once.
    OnMiddleToggled();
}

void CGradationDialog::OnTypeChosen(int type) {
    // Replaces the type alone; angle and centre stay in the record, so going back to the earlier
    // type finds them again.
    m_record.kind = kFaceKindGradation + type;
    ShowChange();
}

// While typing, text that is not (yet) a number leaves the record as it was.
void CGradationDialog::OnAngleEdited() {
    if (m_loading)
        return;
    std::optional<double> angle = ParsedNumber(*m_angle);
    if (!angle)
        return;
    if (std::abs(*angle) > kAngleLimit) {
        // 1500 becomes 999 and -1500 becomes -999, while exactly 1000 is left alone.
        angle = *angle > 0 ? kAngleLimit - 1 : 1 - kAngleLimit;
        // Changing the text calls this method again, now with a number inside the limit, so the
        // nested call stores it and goes no deeper.
        m_angle->setText(QString::asprintf("%g", *angle));
    }
    m_record.angle = *angle;
    ShowChange();
}

void CGradationDialog::OnCenterEdited() {
    if (m_loading)
        return;
    // The two fields are read independently: if one holds no number, its old value stays and the
    // other is still taken. Percent becomes a fraction, 25 giving 0.25.
    if (const std::optional<double> x = ParsedNumber(*m_centerX))
        m_record.centerX = *x * 0.01;
    if (const std::optional<double> y = ParsedNumber(*m_centerY))
        m_record.centerY = *y * 0.01;
    ShowChange();
}

void CGradationDialog::OnMiddleToggled() {
    if (m_loading)
        return;
    const bool checked = m_middle->isChecked();
    m_middleColor->setEnabled(checked);
    m_slider->setEnabled(checked);
    // GradationBar draws the middle colour only when this flag is exactly 1. Switching it off
    // keeps the position and colour in the record for the next time.
    m_record.middleFlag = checked ? 1 : 0;
    if (checked)
        m_record.middlePosition = m_slider->value() / double(kSliderMaximum);
    ShowChange();
}

void CGradationDialog::ShowChange() {
    m_bar->update();
    m_preview->update();
}

// Every field must hold a number; the first that does not is refused with a message.
bool CGradationDialog::ReadFields() {
    // Needed because the edit handlers skip text that is no number, so the record could otherwise
    // hold an older value than the field shows. The loop stops at the first refusal, so one
    // message appears at a time.
    for (QLineEdit* edit : {m_angle, m_centerX, m_centerY})
        if (!ReadNumberField(*edit))
            return false;
    return true;
}

void CGradationDialog::OnUpdate() {
    // The fields are checked first, so a bad one is reported even when no handler is set.
    if (!ReadFields() || !m_apply)
        return;
    // The local pointer keeps the face colour alive for as long as the handler runs.
    const CObjectPtr<CFaceColor> face = GetFaceColor();
    m_apply(face.Get());
}

void CGradationDialog::accept() {
    // Nothing is copied here, since the record already follows each edit. Cancelling does not undo
    // those edits, so the caller has to look at the dialog's result before using GetFaceColor.
    if (ReadFields())
        QDialog::accept();
}
