/*
 * Builds and runs the export's modal windows and turns what the user typed into ExportParameters.
 * The parameter dialog is driven by the table kFields: SetParameters walks it to fill the
 * controls, and TakeValues walks it again on OK to check and store them. Controls are found by
 * object name, which is their numeric id as text, so an id in a table must match one that
 * BuildLayout creates. Message boxes, the save dialog and the overwrite question go through
 * RunModal, which hands them to an installed runner or else to the window's own exec().
 */
#include "SpindraDialogs.h"

#include "SpindraText.h"

#include "BrivelExports.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <span>
#include <string_view>

namespace spindra {

namespace {

// A function-local static is constructed at its first use, so a runner can be set or asked for at
// any time without depending on the start-up order of other statics.
ModalRunner& Runner() {
    static ModalRunner runner;
    return runner;
}

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// --- Numbers as the dialog shows and takes them, without any locale -----------------------

// Fifteen significant digits, the shortest form that shows a typed value as it was typed.
std::string FormatNumber(double value) {
    // Fifteen significant digits with sign, point and exponent fit well within 64 characters, so
    // the "0" below is only a fallback. Rounding to fifteen digits also hides binary noise: 0.1 +
    // 0.2 shows as 0.3.
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

// The whole text as a finite number, white space around it and a plus sign allowed.
std::optional<double> ParseNumber(const QString& shown) {
    // from_chars accepts neither leading white space nor a plus sign, so both are removed first.
    // "+5" becomes "5", while "+-5" keeps its plus and is refused, as is a lone "+".
    const std::string text = shown.trimmed().toStdString();
    std::string_view digits(text);
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The parse must end exactly at the end of the text: "12mm" yields 12 but stops at the "m", so
    // it counts as no number. from_chars also reads "inf" and "nan", which the finite test turns
    // away.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// --- The parameter dialog's fields, in the order OK takes them -----------------------------

enum class FieldKind { Number, Check, Approach, FirstCut };

// One control and the parameter it edits. A Number row sets the accessor number and the inclusive
// range min to max; every other kind sets flag instead and leaves the range unused. Calling the
// accessor that a kind leaves null would crash, so kind and accessor must be changed together.
struct Field {
    FieldKind kind;
    int id;
    double min = 0;
    double max = 0;
    double& (*number)(ExportParameters&) = nullptr;
    int& (*flag)(ExportParameters&) = nullptr;
};

using P = ExportParameters;
using K = FieldKind;
// The order decides which bad value is reported first. The Approach and FirstCut rows carry the id
// of their first radio, but the code reaches those radios through their button groups and not
// through this id.
constexpr Field kFields[] = {
    {K::Number, 1002, 0, 1000, [](P& p) -> double& { return p.cut.startHeight; }},
    {K::Number, 1008, kMinCutStep, 1000, [](P& p) -> double& { return p.cut.step; }},
    {K::Number, 1006, 0, 1000, [](P& p) -> double& { return p.cut.depth; }},
    {K::Number, 1003, 0, 1000, [](P& p) -> double& { return p.cut.travelHeight; }},
    {K::Number, 1004, 0.01, 100000, [](P& p) -> double& { return p.cut.feed; }},
    {K::Number, 1009, 0.01, 1000, [](P& p) -> double& { return p.cut.diameter; }},
    {K::Check, 1010, 0, 0, nullptr, [](P& p) -> int& { return p.cut.pocket; }},
    {K::Check, 1007, 0, 0, nullptr, [](P& p) -> int& { return p.cut.separateZFeed; }},
    {K::Number, 1011, 0.01, 100000, [](P& p) -> double& { return p.cut.zFeed; }},
    {K::Number, 1013, 0.01, 100000, [](P& p) -> double& { return p.cut.spindleSpeed; }},
    {K::Check, 1014, 0, 0, nullptr, [](P& p) -> int& { return p.cut.limitOn; }},
    {K::Number, 1015, 0, 2e10, [](P& p) -> double& { return p.cut.limit; }},
    {K::Approach, 1016, 0, 0, nullptr, [](P& p) -> int& { return p.cut.approachMode; }},
    {K::Number, 1019, 0, 2e10, [](P& p) -> double& { return p.cut.clearanceHeight; }},
    {K::Number, 1023, 0.0001, 2e10, [](P& p) -> double& { return p.firstCutAmount; }},
    {K::FirstCut, 1020, 0, 0, nullptr, [](P& p) -> int& { return p.firstCutMode; }},
    {K::Check, 1012, 0, 0, nullptr, [](P& p) -> int& { return p.cut.addG61; }},
};

// An edit with its label before it and "mm" after it when it holds a length.
struct EditRow {
    int id;
    const char* label;
    bool millimetres;
};
constexpr EditRow kMainEdits[] = {
    {1002, "切削開始高さ", true}, {1008, "一回の切込量", true}, {1006, "切削深さ", true},
    {1003, "移動時高さ", true},   {1004, "Fパラメータ", false}, {1013, "Sパラメータ", false},
};

struct RadioRow {
    int id;
    const char* caption;
};
// The position in the table, not the control id, becomes the button id in the group and so the
// value stored in approachMode: 1017 stands second and is stored as 1. Reordering the rows would
// change the meaning of stored settings.
constexpr RadioRow kApproachRadios[] = {{1016, "デフォルト(G1で移動)"},
                                        {1017, "表面まで速く（G0で）移動"},
                                        {1018, "切削位置まで速く（G0で）移動"}};
// Positions count here too, as firstCutMode: 0, 1 and 2 from top to bottom. UpdateEnabled relies
// on 0 and 1 being the two choices that need no typed amount.
constexpr RadioRow kFirstCutRadios[] = {
    {1020, "デフォルト"}, {1021, "半分"}, {1022, "切り込み量指定"}};

QString IdName(int id) {
    return QString::number(id);
}

// Puts the label in column 0, the edit in column 1 and the unit in column 2. A null label leaves
// column 0 free for a check box that captions the edit. The widgets have no parent yet; they get
// one when the grid joins the layout of a widget, which then owns them.
QLineEdit* AddEdit(QGridLayout* grid, int row, int id, const char* label, bool millimetres) {
    auto* edit = new QLineEdit;
    edit->setObjectName(IdName(id));
    if (label)
        grid->addWidget(new QLabel(Utf8(label)), row, 0);
    grid->addWidget(edit, row, 1);
    if (millimetres)
        grid->addWidget(new QLabel(QStringLiteral("mm")), row, 2);
    return edit;
}

QCheckBox* AddCheck(QGridLayout* grid, int row, int id, const char* caption) {
    auto* check = new QCheckBox(Utf8(caption));
    check->setObjectName(IdName(id));
    grid->addWidget(check, row, 0);
    return check;
}

// The group does not own its radios, it only makes them exclusive and numbers them from 0; the
// owner passed in deletes the group.
QButtonGroup* AddRadios(QVBoxLayout* layout, std::span<const RadioRow> radios, QObject* owner) {
    auto* group = new QButtonGroup(owner);
    for (size_t index = 0; index < radios.size(); ++index) {
        auto* radio = new QRadioButton(Utf8(radios[index].caption));
        radio->setObjectName(IdName(radios[index].id));
        group->addButton(radio, static_cast<int>(index));
        layout->addWidget(radio);
    }
    return group;
}

QPushButton* AddButton(QHBoxLayout* layout, int id, const char* caption) {
    auto* button = new QPushButton(Utf8(caption));
    button->setObjectName(IdName(id));
    layout->addWidget(button);
    return button;
}

// Both numbers go into one arg call, which replaces %1 and %2 in a single pass, so an inserted
// text is not searched for place markers again.
QString RangeMessage(double min, double max) {
    return Utf8(SpindraStringUtf8(kStringNumberRange))
        .arg(QString::fromStdString(FormatNumber(min)), QString::fromStdString(FormatNumber(max)));
}

} // namespace

// The caller gets the old runner back and can reinstall it when done.
ModalRunner SetModalRunner(ModalRunner runner) {
    ModalRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

// A runner must answer in the terms the caller compares with: QDialog::Accepted for the save
// dialog, QMessageBox::Yes for the overwrite question.
int RunModal(QDialog& dialog) {
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

// The cast holds only as long as the host's handle is the address of a QWidget from the same Qt
// library.
QWidget* MainWindow() {
    return reinterpret_cast<QWidget*>(CC_GetMainWindow());
}

void ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QString(), QString::fromStdString(text), QMessageBox::Ok,
                    MainWindow());
    RunModal(box);
}

std::optional<std::filesystem::path> AskSavePath() {
    // Each round opens a fresh dialog. Refusing to overwrite leads to the next round, while
    // cancelling the dialog ends the function with no path.
    for (;;) {
        QFileDialog dialog(MainWindow());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The overwrite question is asked below, through the same runner as every window.
        dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters({QStringLiteral("ncd files (*.ncd)"),
                               QStringLiteral("text files (*.txt)"),
                               QStringLiteral("All Files (*)")});
        dialog.setDefaultSuffix(QStringLiteral("ncd"));
        if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        std::filesystem::path path(dialog.selectedFiles().front().toStdString());
        // A path ending in a separator names a directory and has no file name to save under.
        if (path.filename().empty())
            return std::nullopt;
        // "part" becomes "part.ncd", while "part.txt" stays as it is. This comes before the
        // existence test, so that the question concerns the file that will really be written.
        if (!path.has_extension())
            path += ".ncd";
        if (!std::filesystem::exists(path))
            return path;
        QMessageBox question(QMessageBox::Question, Utf8(SpindraStringUtf8(kStringGCodeCaption)),
                             QString::fromStdString(path.filename().string()) +
                                 Utf8(" は既に存在します。\n上書きしますか？"),
                             QMessageBox::Yes | QMessageBox::No, MainWindow());
        if (RunModal(question) == QMessageBox::Yes)
            return path;
    }
}

// --- CGCodeExportDialog --------------------------------------------------------------------

CGCodeExportDialog::CGCodeExportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CGCodeExportDialog"));
    setWindowTitle(Utf8("パラメータ"));
    BuildLayout();
}

// Creates every control that kFields and UpdateEnabled look up. Both groups must exist before the
// first UpdateEnabled, which reads them without a null test; no control is toggled while the
// layout is being built.
void CGCodeExportDialog::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* main = new QGridLayout;
    int row = 0;
    for (const EditRow& edit : kMainEdits)
        AddEdit(main, row++, edit.id, edit.label, edit.millimetres);
    layout->addLayout(main);

    auto* options = new QGroupBox(Utf8("オプション"));
    auto* optionLayout = new QVBoxLayout(options);
    auto* grid = new QGridLayout;
    AddCheck(grid, 0, 1010, "ポケット加工");
    AddEdit(grid, 1, 1009, "エンドミル径", true);
    // The check box shares its row with edit 1011 and serves as its caption. Its toggled signal
    // fires for changes by the user and by code alike.
    connect(AddCheck(grid, 2, 1007, "Z軸速度"), &QCheckBox::toggled, this,
            [this] { UpdateEnabled(); });
    AddEdit(grid, 2, 1011, nullptr, false);
    AddCheck(grid, 3, 1014, "連続切削長");
    AddEdit(grid, 3, 1015, nullptr, true);
    AddCheck(grid, 4, 1012, "G61追加");
    optionLayout->addLayout(grid);

    auto* firstCut = new QGroupBox(Utf8("初回切り込み量"));
    auto* firstCutLayout = new QVBoxLayout(firstCut);
    m_firstCut = AddRadios(firstCutLayout, kFirstCutRadios, this);
    auto* amount = new QGridLayout;
    AddEdit(amount, 0, 1023, nullptr, true);
    firstCutLayout->addLayout(amount);
    optionLayout->addWidget(firstCut);

    auto* approach = new QGroupBox(Utf8("Z軸移動"));
    auto* approachLayout = new QVBoxLayout(approach);
    m_approach = AddRadios(approachLayout, kApproachRadios, this);
    auto* clearance = new QGridLayout;
    AddEdit(clearance, 0, 1019, "G0からG1になる高さ", true);
    approachLayout->addLayout(clearance);
    optionLayout->addWidget(approach);
    layout->addWidget(options);

    // idClicked fires only when the user clicks, not when code checks a radio, which is why
    // SetParameters calls UpdateEnabled itself.
    for (QButtonGroup* group : {m_firstCut, m_approach})
        connect(group, &QButtonGroup::idClicked, this, [this] { UpdateEnabled(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = AddButton(buttons, 1, "OK");
    ok->setDefault(true);
    // accept is the override below, so a click on OK closes the dialog only after TakeValues has
    // succeeded.
    connect(ok, &QPushButton::clicked, this, &CGCodeExportDialog::accept);
    connect(AddButton(buttons, 2, "ｷｬﾝｾﾙ"), &QPushButton::clicked, this,
            &CGCodeExportDialog::reject);
    layout->addLayout(buttons);
}

// Searches all descendants, so the group box an edit sits in does not matter. An unknown id gives
// null, which the callers do not test for.
QLineEdit* CGCodeExportDialog::Edit(int id) const {
    return findChild<QLineEdit*>(IdName(id));
}

void CGCodeExportDialog::SetParameters(const ExportParameters& parameters) {
    // The whole structure is copied, so that members without a row in kFields survive until
    // GetParameters.
    m_parameters = parameters;
    for (const Field& field : kFields) {
        switch (field.kind) {
        case FieldKind::Number:
            Edit(field.id)->setText(
                QString::fromStdString(FormatNumber(field.number(m_parameters))));
            break;
        case FieldKind::Check:
            findChild<QCheckBox*>(IdName(field.id))->setChecked(field.flag(m_parameters) != 0);
            break;
        case FieldKind::Approach:
        case FieldKind::FirstCut: {
            QButtonGroup* group = field.kind == FieldKind::Approach ? m_approach : m_firstCut;
            // A mode the settings hold that no radio stands for leaves every radio clear.
            group->setExclusive(false);
            for (QAbstractButton* radio : group->buttons())
                radio->setChecked(group->id(radio) == field.flag(m_parameters));
            // With exclusivity back on, the next click again leaves exactly one radio checked.
            group->setExclusive(true);
            break;
        }
        }
    }
    UpdateEnabled();
}

// checkedId() is -1 when no radio is checked. That differs from 0 and 1, so edits 1019 and 1023
// are then enabled, just as they are for a choice that uses them.
void CGCodeExportDialog::UpdateEnabled() {
    Edit(1011)->setEnabled(findChild<QCheckBox*>(IdName(1007))->isChecked());
    Edit(1019)->setEnabled(m_approach->checkedId() != 0);
    const int firstCut = m_firstCut->checkedId();
    Edit(1023)->setEnabled(firstCut != 0 && firstCut != 1);
}

bool CGCodeExportDialog::TakeValues() {
    // Works on a copy, so a refused value leaves m_parameters untouched, including the fields that
    // were already read before it.
    ExportParameters taken = m_parameters;
    for (const Field& field : kFields) {
        switch (field.kind) {
        case FieldKind::Number: {
            QLineEdit* edit = Edit(field.id);
            const std::optional<double> value = ParseNumber(edit->text());
            // Both limits are allowed values. Edits that are disabled at the moment are checked as
            // well.
            if (!value || *value < field.min || *value > field.max) {
                ShowMessage(value ? RangeMessage(field.min, field.max).toStdString()
                                  : SpindraStringUtf8(kStringNotANumber));
                // The focus moves after the message box has closed, and selecting the text lets
                // the user type over the refused value at once.
                edit->setFocus();
                edit->selectAll();
                return false;
            }
            field.number(taken) = *value;
            break;
        }
        case FieldKind::Check:
            field.flag(taken) = findChild<QCheckBox*>(IdName(field.id))->isChecked() ? 1 : 0;
            break;
        case FieldKind::Approach:
            field.flag(taken) = m_approach->checkedId();
            break;
        case FieldKind::FirstCut:
            field.flag(taken) = m_firstCut->checkedId();
            break;
        }
    }
    // Derived after the loop, when taken holds all the new values and not a mixture with the old
    // ones.
    taken.cut.firstCut = taken.FirstCutDepth();
    m_parameters = taken;
    return true;
}

void CGCodeExportDialog::accept() {
    if (TakeValues())
        QDialog::accept();
}

// --- CGCodeInfoDialog ----------------------------------------------------------------------

CGCodeInfoDialog::CGCodeInfoDialog(const std::string& text, QWidget* parent)
    : QDialog(parent), m_text(text) {
    setObjectName(QStringLiteral("CGCodeInfoDialog"));
    setWindowTitle(Utf8("情報"));
    auto* layout = new QVBoxLayout(this);
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(IdName(1003));
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Only the shown copy gets plain line feeds; m_text, which GetText answers, keeps its line
    // ends as given.
    edit->setPlainText(
        QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    layout->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = AddButton(buttons, 1, "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons);
}

} // namespace spindra
