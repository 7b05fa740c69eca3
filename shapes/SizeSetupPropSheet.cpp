/*
 * Builds a tabbed dialog that edits one dimension style and, on request, a number format. Each
 * loader turns its own kind of style data into the common SizeStyleValues and tells the style page
 * which fields that kind has. On OK, accept reads the style page first and then commits the format
 * page, and only when both succeed does it store the values in m_values. The style builders work
 * from m_values, so they give meaningful results only after an accepted OK. The format builder
 * reads its page's controls directly, after Commit has rewritten the rounding text.
 */
#include "shapes/SizeSetupPropSheet.h"

#include "platform/EditCombo.h"
#include "platform/Number.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "shapes/ArrowStyleCombo.h"
#include "shapes/DialogButtons.h"
#include "shapes/NumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// Stands for no limit at one or both ends of a range; gaps and juts may be negative, so their
// lower bound is its negation.
constexpr double kUnbounded = std::numeric_limits<double>::max();

// The number fields of the style page, in the order of the page's edit table.
struct StyleEdit {
    int id;
    const char* caption;
    // A pointer to member, so Show and Read can loop over the table instead of naming each field;
    // values.*value is the field of this row.
    double SizeStyleValues::*value;
    NumberRange range;
};

// Position matters as well as id: m_edits is parallel to this table, the constructor lays out rows
// 0 to 4 as captioned lines, and it places rows 5 and 6 beside the start and end arrow combos. A
// new row has to respect those fixed indexes.
constexpr StyleEdit kStyleEdits[] = {
    {IDC_STYLE_HEIGHT, "文字高さ", &SizeStyleValues::fontHeight, {0.01, 10000}},
    {IDC_STYLE_TEXT_GAP, "文字離れ", &SizeStyleValues::textGap, {-kUnbounded, kUnbounded}},
    {IDC_STYLE_LINE_GAP, "線離れ", &SizeStyleValues::lineGap, {-kUnbounded, kUnbounded}},
    {IDC_STYLE_LINE_DROP, "線下がり", &SizeStyleValues::lineDrop, {-kUnbounded, kUnbounded}},
    {IDC_STYLE_JUT, "はみ出し", &SizeStyleValues::lineJut, {-kUnbounded, kUnbounded}},
    {IDC_STYLE_START_SIZE, "大きさ", &SizeStyleValues::startArrowSize, {0, 400}},
    {IDC_STYLE_END_SIZE, "大きさ", &SizeStyleValues::endArrowSize, {0, 400}},
};
// Matches the length of m_edits in the header; a longer table would make the loops below run past
// that array.
static_assert(std::size(kStyleEdits) == 7);

// A format history: its combo, the profile section and the built-in list.
struct FormatHistory {
    int id;
    const char* caption;
    const char* section;
    int builtInList;
};

// The order must match the combo arrays in the format page's constructor and in Commit, which pair
// combos with histories by index. The last column is the string resource used when the profile has
// no entries.
constexpr FormatHistory kHistories[] = {
    {IDC_FORMAT_HEADER, "ヘッダ", "SIZEFORMAT\\SIZE\\HEADER\\", 198},
    {IDC_FORMAT_FOOTER, "フッタ", "SIZEFORMAT\\SIZE\\FOOTER\\", 199},
    {IDC_FORMAT_ROUND, "丸め", "SIZEFORMAT\\SIZE\\ROUND\\", 200},
};

QString FormatG(double value) {
    return QString::fromStdString(plat::FormatG(value));
}

// The object name is the decimal id, for example "1067" for the height field, so Qt's findChild
// can look a control up by its id.
void Name(QWidget* widget, int id) {
    widget->setObjectName(QString::number(id));
}

// Works for each style data type that has fontName and fontHeight, so the loaders share one
// conversion of the stored font name.
template <class Data>
void ReadFont(SizeStyleValues& values, const Data& data) {
    values.fontName = std::string(GetStyleFontName(data.fontName));
    values.fontHeight = data.fontHeight;
}

template <class Data>
void WriteFont(Data& data, const SizeStyleValues& values) {
    SetStyleFontName(data.fontName, values.fontName);
    data.fontHeight = values.fontHeight;
}

// Size and angle styles share this data layout, so one pair of conversions serves both.
SizeStyleValues FromLinear(const SizeStyleData& data) {
    SizeStyleValues values;
    ReadFont(values, data);
    values.textGap = data.textGap;
    values.lineGap = data.lineGap;
    values.lineDrop = data.lineDrop;
    values.lineJut = data.lineJut;
    values.startArrowKind = data.startArrowKind;
    values.startArrowSize = data.startArrowSize;
    values.endArrowKind = data.endArrowKind;
    values.endArrowSize = data.endArrowSize;
    return values;
}

SizeStyleData ToLinear(const SizeStyleValues& values) {
    SizeStyleData data;
    WriteFont(data, values);
    data.textGap = values.textGap;
    data.lineGap = values.lineGap;
    data.lineDrop = values.lineDrop;
    data.lineJut = values.lineJut;
    data.startArrowKind = values.startArrowKind;
    data.startArrowSize = values.startArrowSize;
    data.endArrowKind = values.endArrowKind;
    data.endArrowSize = values.endArrowSize;
    // The page has no field for the width scale, so a style built here gets 0 whatever the loaded
    // style held.
    data.fontWidthScale = 0;
    return data;
}

} // namespace

// --- Style page -------------------------------------------------------------------------------

CSizeStylePropPage::CSizeStylePropPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    m_font = new QComboBox(this);
    plat::SetUpEditCombo(*m_font, plat::EditCommit::WhenAccepted, {});
    m_font->addItems(QFontDatabase::families());
    Name(m_font, IDC_STYLE_FONT);
    layout->addWidget(new QLabel(QString::fromUtf8("フォント"), this), 0, 0);
    layout->addWidget(m_font, 0, 1, 1, 3);
    for (size_t i = 0; i < std::size(kStyleEdits); ++i) {
        m_edits[i] = new QLineEdit(this);
        Name(m_edits[i], kStyleEdits[i].id);
    }
    // Only the first five edits get a caption row of their own. They start at grid row 1, as the
    // font takes row 0.
    for (size_t i = 0; i < 5; ++i) {
        layout->addWidget(new QLabel(QString::fromUtf8(kStyleEdits[i].caption), this), int(i) + 1,
                          0);
        layout->addWidget(m_edits[i], int(i) + 1, 1);
    }
    m_startArrow = new CArrowStyleCombo(this);
    m_endArrow = new CArrowStyleCombo(this);
    Name(m_startArrow, IDC_STYLE_START_ARROW);
    Name(m_endArrow, IDC_STYLE_END_ARROW);
    GetArrowStyleManager().AttachCombo(m_startArrow, -1);
    GetArrowStyleManager().AttachCombo(m_endArrow, -1);
    layout->addWidget(new QLabel(QString::fromUtf8("始点"), this), 6, 0);
    layout->addWidget(m_startArrow, 6, 1);
    layout->addWidget(m_edits[5], 6, 2);
    layout->addWidget(new QLabel(QString::fromUtf8("終点"), this), 7, 0);
    layout->addWidget(m_endArrow, 7, 1);
    layout->addWidget(m_edits[6], 7, 2);
    m_fromCentre = new QCheckBox(QString::fromUtf8("常に中心から"), this);
    Name(m_fromCentre, IDC_STYLE_FROM_CENTRE);
    layout->addWidget(m_fromCentre, 8, 0, 1, 3);
    // clicked is emitted for user actions but not for setChecked, which is why Show has to call
    // UpdateJut itself.
    connect(m_fromCentre, &QCheckBox::clicked, this, [this] { UpdateJut(); });
    // Puts the controls in a defined state before a loader runs: zeros in the number fields, and
    // the "from centre" box disabled by the default enables. It must come last, since Show touches
    // all the controls made above.
    Show({}, {});
}

// Returns null for an id outside kStyleEdits, the font and arrow combos included; Show and
// UpdateJut pass only ids from the table and so use the result unchecked.
QLineEdit* CSizeStylePropPage::GetEdit(int id) const {
    for (size_t i = 0; i < std::size(kStyleEdits); ++i)
        if (kStyleEdits[i].id == id)
            return m_edits[i];
    return nullptr;
}

CArrowStyleCombo* CSizeStylePropPage::GetArrowCombo(int id) const {
    return id == IDC_STYLE_START_ARROW ? m_startArrow
           : id == IDC_STYLE_END_ARROW ? m_endArrow
                                       : nullptr;
}

void CSizeStylePropPage::Show(const SizeStyleValues& values, const Enables& enables) {
    // The font name is held in CP932, so it goes through the text codec and not through fromUtf8
    // like the captions. Read makes the reverse conversion.
    m_font->setCurrentText(plat::ToQString(values.fontName));
    for (size_t i = 0; i < std::size(kStyleEdits); ++i)
        m_edits[i]->setText(FormatG(values.*kStyleEdits[i].value));
    // An arrow kind is the same number as its position in the combo; Read takes the selected
    // position back as the kind.
    m_startArrow->SetCurSelSafe(values.startArrowKind);
    m_endArrow->SetCurSelSafe(values.endArrowKind);
    m_fromCentre->setChecked(values.fromCentre);
    GetEdit(IDC_STYLE_LINE_DROP)->setEnabled(enables.lineDrop);
    GetEdit(IDC_STYLE_LINE_GAP)->setEnabled(enables.lineGap);
    GetEdit(IDC_STYLE_JUT)->setEnabled(enables.lineJut);
    GetEdit(IDC_STYLE_TEXT_GAP)->setEnabled(enables.textGap);
    GetEdit(IDC_STYLE_END_SIZE)->setEnabled(enables.endArrow);
    m_endArrow->setEnabled(enables.endArrow);
    m_fromCentre->setEnabled(enables.fromCentre);
    // Has to follow the enables above, because a ticked "from centre" box overrides the lineJut
    // enable. With fromCentre and lineJut both enabled and the box ticked, the jut field ends up
    // disabled.
    UpdateJut();
}

// A radius measured from the centre has no jut to set.
void CSizeStylePropPage::UpdateJut() {
    // While the box is disabled, the style kind has no such option, and the jut field keeps the
    // state Show gave it.
    if (m_fromCentre->isEnabled())
        GetEdit(IDC_STYLE_JUT)->setEnabled(!m_fromCentre->isChecked());
}

std::optional<SizeStyleValues> CSizeStylePropPage::Read() {
    SizeStyleValues values;
    values.fontName = plat::FromQString(m_font->currentText());
    for (size_t i = 0; i < std::size(kStyleEdits); ++i) {
        if (!m_edits[i]->isEnabled()) {
            // A disabled field is never refused: the user could not correct it, so text that does
            // not parse counts as 0 and no range is applied.
            values.*kStyleEdits[i].value = ParseNumberField(*m_edits[i]).value_or(0);
            continue;
        }
        // Stops at the first field refused, in table order, so one attempt to confirm reports at
        // most one bad number on this page. A height of 0, for instance, fails the 0.01 minimum
        // before the gaps are looked at.
        const std::optional<double> value = ReadNumberField(*m_edits[i], kStyleEdits[i].range);
        if (!value)
            return std::nullopt;
        values.*kStyleEdits[i].value = *value;
    }
    values.startArrowKind = m_startArrow->GetCurSelOrZero();
    values.endArrowKind = m_endArrow->GetCurSelOrZero();
    values.fromCentre = m_fromCentre->isChecked();
    return values;
}

// --- Format page ------------------------------------------------------------------------------

namespace {

void LoadHistory(QComboBox& combo, const FormatHistory& history) {
    // The section holds the entry count under "NumData" and the entries under the keys "0", "1"
    // and so on, as SaveHistory writes them.
    const int count = plat::GetProfileInt(history.section, "NumData", 0);
    if (count > 0) {
        // A stored count above the limit is cut, so 40 still reads just the keys "0" to "15".
        for (int i = 0; i < std::min(count, kFormatHistoryLength); ++i)
            combo.addItem(QString::fromStdString(
                plat::GetProfileString(history.section, std::to_string(i), "")));
        return;
    }
    // With no stored entries the combo starts from the built-in list, one entry per line of the
    // string resource.
    combo.addItems(QString::fromUtf8(plat::LoadStringUtf8(history.builtInList)).split('\n'));
}

void SaveHistory(QComboBox& combo, const FormatHistory& history) {
    const QString text = combo.currentText();
    // Empty texts and texts already listed are not added. A new text goes in at index 1, behind
    // the first entry, or at index 0 when the list is empty.
    if (!text.isEmpty() && combo.findText(text, Qt::MatchExactly) < 0)
        combo.insertItem(std::min(1, combo.count()), text);
    // Limits what is stored, not what the combo shows. With 16 entries and a new one at index 1,
    // the combo holds 17 and the last is left out of the profile.
    const int count = std::min(combo.count(), kFormatHistoryLength);
    plat::WriteProfileInt(history.section, "NumData", count);
    // toStdString gives UTF-8, which is what fromStdString in LoadHistory expects.
    for (int i = 0; i < count; ++i)
        plat::WriteProfileString(history.section, std::to_string(i),
                                 combo.itemText(i).toStdString());
    // Changing the items can change the current one, so the text being confirmed is put back;
    // Build reads it afterwards.
    combo.setCurrentText(text);
}

} // namespace

CSizeFormatPropPage::CSizeFormatPropPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    // Addresses of the members, in the order of kHistories, so that the loop can fill them.
    QComboBox** combos[] = {&m_header, &m_footer, &m_round};
    for (size_t i = 0; i < std::size(kHistories); ++i) {
        auto* combo = new QComboBox(this);
        plat::SetUpEditCombo(*combo, plat::EditCommit::WhenAccepted, {});
        Name(combo, kHistories[i].id);
        LoadHistory(*combo, kHistories[i]);
        layout->addWidget(new QLabel(QString::fromUtf8(kHistories[i].caption), this), int(i), 0);
        layout->addWidget(combo, int(i), 1);
        *combos[i] = combo;
    }
    m_thousands = new QCheckBox(QString::fromUtf8("コンマ"), this);
    m_keepZeros = new QCheckBox(QString::fromUtf8("少数点以下常時表示"), this);
    Name(m_thousands, IDC_FORMAT_THOUSANDS);
    Name(m_keepZeros, IDC_FORMAT_KEEP_ZEROS);
    layout->addWidget(m_thousands, 3, 0, 1, 2);
    layout->addWidget(m_keepZeros, 4, 0, 1, 2);
}

QComboBox* CSizeFormatPropPage::GetCombo(int id) const {
    return id == IDC_FORMAT_HEADER   ? m_header
           : id == IDC_FORMAT_FOOTER ? m_footer
           : id == IDC_FORMAT_ROUND  ? m_round
                                     : nullptr;
}

void CSizeFormatPropPage::Show(const CFormatStyle& format) {
    m_thousands->setChecked((format.GetFlag() & FORMAT_FLAG_THOUSANDS) != 0);
    m_keepZeros->setChecked((format.GetFlag() & FORMAT_FLAG_KEEP_ZEROS) != 0);
    m_round->setCurrentText(FormatG(format.GetRound()));
    m_header->setCurrentText(plat::ToQString(format.GetHeader()));
    m_footer->setCurrentText(plat::ToQString(format.GetFooter()));
}

bool CSizeFormatPropPage::Commit() {
    double round = 0;
    // Blank text is accepted as 0 here, before ReadNumberField gets the chance to refuse it as no
    // number.
    if (!m_round->currentText().trimmed().isEmpty()) {
        const std::optional<double> value =
            ReadNumberField(*m_round->lineEdit(), {0, std::numeric_limits<double>::max()});
        if (!value)
            return false;
        round = *value;
    }
    // Must precede SaveHistory, so the history stores the normalized text: "0.50" is kept as
    // "0.5", and a blank field as "0".
    m_round->setCurrentText(FormatG(round));
    QComboBox* combos[] = {m_header, m_footer, m_round};
    // Reached only after the rounding is accepted, so a refusal leaves the stored histories
    // untouched.
    for (size_t i = 0; i < std::size(kHistories); ++i)
        SaveHistory(*combos[i], kHistories[i]);
    return true;
}

CObjectPtr<CFormatStyle> CSizeFormatPropPage::Build() const {
    // Parses the text without a check, relying on Commit having replaced it with a formatted
    // number.
    const double round = plat::Atof(m_round->currentText().toStdString());
    return CObjectPtr<CFormatStyle>(new CFormatStyle(
        round, m_thousands->isChecked() ? 1 : 0, m_keepZeros->isChecked() ? 1 : 0,
        plat::FromQString(m_header->currentText()), plat::FromQString(m_footer->currentText())));
}

// --- Sheet ------------------------------------------------------------------------------------

CSizeSetupPropSheet::CSizeSetupPropSheet(QWidget* parent, int captionId, bool withFormat)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(plat::LoadStringUtf8(captionId)));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_stylePage = new CSizeStylePropPage(m_tabs);
    m_tabs->addTab(m_stylePage, QString::fromUtf8("スタイル"));
    // Without the format page m_formatPage stays null, and the methods that use it test for that.
    if (withFormat) {
        m_formatPage = new CSizeFormatPropPage(m_tabs);
        m_tabs->addTab(m_formatPage, QString::fromUtf8("フォーマット"));
    }
    layout->addWidget(m_tabs);
    AddOkCancelButtons(*this, *layout);
}

// The empty enables mean the defaults: all the number fields and the end arrow on, "from centre"
// off.
void CSizeSetupPropSheet::SetSizeStyle(const CSizeStyle* style) {
    if (style)
        m_stylePage->Show(FromLinear(style->GetValues()), {});
}

void CSizeSetupPropSheet::SetAngleStyle(const CAngleStyle* style) {
    if (style)
        m_stylePage->Show(FromLinear(style->GetValues()), {});
}

void CSizeSetupPropSheet::SetRadiusStyle(const CRadiusStyle* style) {
    if (!style)
        return;
    const RadiusStyleData& data = style->GetValues();
    SizeStyleValues values;
    ReadFont(values, data);
    // A radius style has one arrowhead; it travels in the start arrow fields, and GetRadiusStyle
    // takes it from there again.
    values.startArrowKind = data.arrowKind;
    values.startArrowSize = data.arrowSize;
    values.lineJut = data.lineJut;
    values.textGap = data.textGap;
    values.fromCentre = (data.flag & RADIUS_STYLE_FLAG_BIT0) != 0;
    // The only loader that enables "from centre". The jut is enabled too, but UpdateJut turns it
    // off again when the box is ticked.
    m_stylePage->Show(values, {.lineDrop = false,
                               .lineGap = false,
                               .lineJut = true,
                               .textGap = true,
                               .endArrow = false,
                               .fromCentre = true});
}

void CSizeSetupPropSheet::SetDiameterStyle(const CDiameterStyle* style) {
    if (!style)
        return;
    const DiameterStyleData& data = style->GetValues();
    SizeStyleValues values;
    ReadFont(values, data);
    values.startArrowKind = data.startArrowKind;
    values.startArrowSize = data.startArrowSize;
    values.endArrowKind = data.endArrowKind;
    values.endArrowSize = data.endArrowSize;
    values.lineJut = data.lineJut;
    values.textGap = data.textGap;
    // Enables not named keep their defaults, so the jut, text gap and both arrowheads stay
    // editable.
    m_stylePage->Show(values, {.lineDrop = false, .lineGap = false});
}

void CSizeSetupPropSheet::SetLabelStyle(const CLabelStyle* style) {
    if (!style)
        return;
    const LabelStyleData& data = style->GetValues();
    SizeStyleValues values;
    ReadFont(values, data);
    values.startArrowKind = data.arrowKind;
    values.startArrowSize = data.arrowSize;
    values.textGap = data.textGap;
    // Fields the style kind lacks stay 0 in values, so their disabled controls show 0 and not
    // something left from an earlier load.
    m_stylePage->Show(values,
                      {.lineDrop = false, .lineGap = false, .lineJut = false, .endArrow = false});
}

void CSizeSetupPropSheet::SetBalloonStyle(const CBalloonStyle* style) {
    if (!style)
        return;
    const BalloonStyleData& data = style->GetValues();
    SizeStyleValues values;
    ReadFont(values, data);
    values.startArrowKind = data.arrowKind;
    values.startArrowSize = data.arrowSize;
    m_stylePage->Show(values, {.lineDrop = false,
                               .lineGap = false,
                               .lineJut = false,
                               .textGap = false,
                               .endArrow = false});
}

void CSizeSetupPropSheet::SetFormatStyle(const CFormatStyle* format) {
    if (format && m_formatPage)
        m_formatPage->Show(*format);
}

void CSizeSetupPropSheet::accept() {
    // Read before the format page is committed, because Commit writes to the profile; a refused
    // style value therefore leaves the histories unchanged.
    const std::optional<SizeStyleValues> values = m_stylePage->Read();
    if (!values) {
        m_tabs->setCurrentWidget(m_stylePage);
        return;
    }
    if (m_formatPage && !m_formatPage->Commit()) {
        m_tabs->setCurrentWidget(m_formatPage);
        return;
    }
    // Assigned only once both pages have passed, so a refused OK keeps the earlier m_values.
    m_values = *values;
    QDialog::accept();
}

// Makes a new object on each call and leaves the style that was loaded unchanged.
CObjectPtr<CSizeStyle> CSizeSetupPropSheet::GetSizeStyle() const {
    return CObjectPtr<CSizeStyle>(new CSizeStyle(ToLinear(m_values)));
}

CObjectPtr<CAngleStyle> CSizeSetupPropSheet::GetAngleStyle() const {
    return CObjectPtr<CAngleStyle>(new CAngleStyle(ToLinear(m_values)));
}

CObjectPtr<CRadiusStyle> CSizeSetupPropSheet::GetRadiusStyle() const {
    RadiusStyleData data;
    WriteFont(data, m_values);
    data.arrowKind = m_values.startArrowKind;
    data.arrowSize = m_values.startArrowSize;
    data.lineJut = m_values.lineJut;
    data.textGap = m_values.textGap;
    data.fontWidthScale = 0;
    // Rebuilt from the check box alone; no other bits are carried over from the loaded style.
    data.flag = m_values.fromCentre ? RADIUS_STYLE_FLAG_BIT0 : 0;
    return CObjectPtr<CRadiusStyle>(new CRadiusStyle(data));
}

CObjectPtr<CDiameterStyle> CSizeSetupPropSheet::GetDiameterStyle() const {
    DiameterStyleData data;
    WriteFont(data, m_values);
    data.startArrowKind = m_values.startArrowKind;
    data.startArrowSize = m_values.startArrowSize;
    data.endArrowKind = m_values.endArrowKind;
    data.endArrowSize = m_values.endArrowSize;
    data.lineJut = m_values.lineJut;
    data.textGap = m_values.textGap;
    data.fontWidthScale = 0;
    return CObjectPtr<CDiameterStyle>(new CDiameterStyle(data));
}

CObjectPtr<CLabelStyle> CSizeSetupPropSheet::GetLabelStyle() const {
    // Takes just the fields that SetLabelStyle enables; the gap, drop, jut and end arrow in
    // m_values have no place in this data.
    LabelStyleData data;
    WriteFont(data, m_values);
    data.arrowKind = m_values.startArrowKind;
    data.arrowSize = m_values.startArrowSize;
    data.textGap = m_values.textGap;
    data.fontWidthScale = 0;
    return CObjectPtr<CLabelStyle>(new CLabelStyle(data));
}

CObjectPtr<CBalloonStyle> CSizeSetupPropSheet::GetBalloonStyle() const {
    BalloonStyleData data;
    WriteFont(data, m_values);
    data.arrowKind = m_values.startArrowKind;
    data.arrowSize = m_values.startArrowSize;
    data.fontWidthScale = 0;
    return CObjectPtr<CBalloonStyle>(new CBalloonStyle(data));
}

CObjectPtr<CFormatStyle> CSizeSetupPropSheet::GetFormatStyle() const {
    // Null tells the caller that the sheet was opened without a format page.
    return m_formatPage ? m_formatPage->Build() : CObjectPtr<CFormatStyle>();
}
