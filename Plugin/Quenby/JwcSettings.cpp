/*
 * Keeps the import settings (six pen widths and colours and a layer group switch) in the host's
 * tool settings and lets the user edit them in a Qt dialog. An import calls RunImportSettings,
 * which reads the stored values, fills the dialog from them and, on OK only, takes the edited
 * values back, stores them and hands them to the caller. Widths are millimetres in the settings
 * and tenths of a millimetre in the dialog. The withGroupMode argument decides whether the layer
 * group switch comes from the stored settings or from a flag that lasts as long as the library is
 * loaded.
 */
#include "JwcSettings.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quenby {
namespace {

// Reading and writing share these section and key names. After a change to one of them, values
// saved earlier are no longer found and the fallbacks apply.
constexpr char kWidthSection[] = "PENWIDTH";
constexpr char kColourSection[] = "PENCOLOR";
constexpr char kImportSection[] = "IMPORT";
constexpr char kLayerGroupKey[] = "LAYERGROUP";
// Red sits in the low byte and blue in the third, so 0xFFFF00 is cyan and 0xFF0000 is blue.
constexpr std::uint32_t kDefaultColours[kPenCount] = {0xFFFF00, 0x000000, 0x00FF00,
                                                      0x00FFFF, 0xFF00FF, 0xFF0000};
// The dialog shows widths in 0.1 mm and takes 0 to 10 of them.
constexpr double kWidthUnit = 0.1;
constexpr double kMaxDialogWidth = 10;
// The room a line edit keeps for its margins and the cursor beside the text.
constexpr int kCursorRoom = 8;

// The check state is the library's: a symbol import shows what the last drawing import left.
bool g_layerGroupChecked = true;

// Keys count from 0 while the dialog's labels count from 1: the row of pen 1 is stored under "0".
const char* const kPenKeys[kPenCount] = {"0", "1", "2", "3", "4", "5"};

// The fallback comes back whenever the host reports that the read failed, so callers need no error
// path.
double ReadDouble(CPluginTool* tool, const char* section, const char* key, double fallback) {
    ToolSettingDouble setting{sizeof(ToolSettingDouble), section,  key,
                              TOOL_SETTING_DOUBLE,       fallback, fallback};
    return CC_ToolInfo(tool, TOOLI_READ_SETTING, &setting, 0) ? setting.value : fallback;
}

int ReadInt(CPluginTool* tool, const char* section, const char* key, int fallback) {
    ToolSettingInt setting{sizeof(ToolSettingInt), section,  key,
                           TOOL_SETTING_INT,       fallback, fallback};
    return CC_ToolInfo(tool, TOOLI_READ_SETTING, &setting, 0) ? setting.value : fallback;
}

void WriteDouble(CPluginTool* tool, const char* section, const char* key, double value) {
    ToolSettingDouble setting{sizeof(ToolSettingDouble), section, key,
                              TOOL_SETTING_DOUBLE,       value,   value};
    CC_ToolInfo(tool, TOOLI_WRITE_SETTING, &setting, 0);
}

void WriteInt(CPluginTool* tool, const char* section, const char* key, int value) {
    ToolSettingInt setting{sizeof(ToolSettingInt), section, key, TOOL_SETTING_INT, value, value};
    CC_ToolInfo(tool, TOOLI_WRITE_SETTING, &setting, 0);
}

// Bits above the low 24 are ignored: 0x00FF00 gives red 0, green 255, blue 0.
QColor ToQColor(std::uint32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The inverse of ToQColor for the low 24 bits; the alpha of the QColor is dropped.
std::uint32_t FromQColor(const QColor& colour) {
    return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 |
           std::uint32_t(colour.blue()) << 16;
}

// A width in 0.1 mm as free text: any text may stand in it, and the arrows step the number
// it holds by 1.
class WidthSpin : public QAbstractSpinBox {
public:
    explicit WidthSpin(QWidget* parent) : QAbstractSpinBox(parent) {}
    // Steps are negative for the down arrow. The result is not limited here: from "10" one step up
    // writes "11", and ImportDialog::Values() brings it back to 10. Text that is no number counts
    // as 0, so a step up from it writes "1".
    void stepBy(int steps) override {
        char text[32];
        std::snprintf(text, sizeof text, "%g", Value() + steps);
        lineEdit()->setText(QString::fromLatin1(text));
    }
    // The C library's reading of the whole text: text that is no number gives 0.
    double Value() const { return std::strtod(text().toUtf8().constData(), nullptr); }
    void SetText(const QString& text) { lineEdit()->setText(text); }

    // Wide enough for the widest width the dialog takes with two decimals: the base class
    // has no range to measure and would leave room for one digit.
    QSize sizeHint() const override {
        // The style and its font must be applied before the text is measured, or the width would
        // be that of another font.
        ensurePolished();
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        const int textWidth =
            fontMetrics().horizontalAdvance(QStringLiteral("10.00")) + kCursorRoom;
        const QSize text(textWidth, lineEdit()->sizeHint().height());
        // The style adds the room for its frame and arrows around the text size.
        return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
    }
    // With the same size as minimum, a layout cannot squeeze the field below the width of its
    // text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Both arrows stay active whatever the text holds, as the field knows no range of its own.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// A push button painted in its colour, inside a frame of two pixels.
class ColourButton : public QPushButton {
public:
    ColourButton(std::uint32_t colour, QWidget* parent) : QPushButton(parent), m_colour(colour) {}
    std::uint32_t Colour() const { return m_colour; }
    void SetColour(std::uint32_t colour) {
        m_colour = colour;
        // Without this the button would go on showing the old colour until something else repaints
        // it.
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        QPainter painter(this);
        // The base class paints first, so the fill covers the face of the button and leaves its
        // edge visible. Four pixels stay free on each side: a button of 80 by 24 gets a fill of 72
        // by 16.
        painter.fillRect(rect().adjusted(4, 4, -4, -4), ToQColor(m_colour));
    }

private:
    std::uint32_t m_colour;
};

// Holds the edited values in its widgets alone until Values() collects them; it neither reads nor
// writes the host's settings. The widgets are children of the dialog, which deletes them, so the
// member pointers own nothing.
class ImportDialog : public QDialog {
public:
    ImportDialog(QWidget* owner, const ImportSettings& settings) : QDialog(owner) {
        setWindowTitle(QString::fromUtf8("JWC読み込み設定"));
        setObjectName(QStringLiteral("JwcImportDialog"));
        auto* grid = new QGridLayout;
        for (int pen = 0; pen < kPenCount; ++pen)
            AddPenRow(grid, pen, settings.pens[pen]);
        m_layerGroup = new QCheckBox(QString::fromUtf8("レイヤーグループ"), this);
        m_layerGroup->setObjectName(QString::number(kLayerGroupId));
        m_layerGroup->setChecked(settings.groupMode);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QString::number(kOkId));
        ok->setDefault(true);
        auto* cancel = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"), this);
        cancel->setObjectName(QString::number(kCancelId));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        buttons->addStretch();
        auto* top = new QHBoxLayout;
        top->addLayout(grid);
        top->addLayout(buttons);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addWidget(m_layerGroup);
    }

    // The values as the dialog holds them: widths clamped to 0 to 10 tenths of a millimetre.
    ImportSettings Values() const {
        ImportSettings values;
        for (int pen = 0; pen < kPenCount; ++pen) {
            // Typed text is limited only here: "12.5" becomes 10 and is returned as 1 mm, "-3"
            // becomes 0.
            const double tenths = std::clamp(m_widths[pen]->Value(), 0.0, kMaxDialogWidth);
            values.pens[pen] = {tenths * kWidthUnit, m_colours[pen]->Colour()};
        }
        values.groupMode = m_layerGroup->isChecked();
        return values;
    }

private:
    void AddPenRow(QGridLayout* grid, int pen, const Pen& value) {
        grid->addWidget(new QLabel(QString::fromUtf8("ペン%1").arg(pen + 1), this), pen, 0);
        auto* width = new WidthSpin(this);
        // Width ids advance by two per pen, colour ids by one: the third pen gets kFirstWidthId +
        // 4 and kFirstColourId + 2.
        width->setObjectName(QString::number(kFirstWidthId + 2 * pen));
        char text[32];
        // The six digits of %g hide the rounding of the division: 0.3 / 0.1 is slightly below 3 in
        // a double but shows as "3". A stored width beyond the dialog's range is shown as it is.
        std::snprintf(text, sizeof text, "%g", value.width / kWidthUnit);
        width->SetText(QString::fromLatin1(text));
        grid->addWidget(width, pen, 1);
        grid->addWidget(new QLabel(QStringLiteral("X0.1mm"), this), pen, 2);
        auto* colour = new ColourButton(value.colour, this);
        colour->setObjectName(QString::number(kFirstColourId + pen));
        connect(colour, &QPushButton::clicked, this, [this, colour] { ChooseColour(colour); });
        grid->addWidget(colour, pen, 3);
        m_widths[pen] = width;
        m_colours[pen] = colour;
    }

    void ChooseColour(ColourButton* button) {
        const QColor chosen = QColorDialog::getColor(ToQColor(button->Colour()), this, QString(),
                                                     QColorDialog::DontUseNativeDialog);
        // A cancelled colour dialog returns an invalid colour, and the button then keeps its own.
        if (chosen.isValid())
            button->SetColour(FromQColor(chosen));
    }

    WidthSpin* m_widths[kPenCount] = {};
    ColourButton* m_colours[kPenCount] = {};
    QCheckBox* m_layerGroup = nullptr;
};

} // namespace

ImportSettings ReadImportSettings(CPluginTool* tool, bool withGroupMode) {
    ImportSettings settings;
    for (int pen = 0; pen < kPenCount; ++pen) {
        settings.pens[pen].width = ReadDouble(tool, kWidthSection, kPenKeys[pen], 0.0);
        settings.pens[pen].colour = static_cast<std::uint32_t>(
            ReadInt(tool, kColourSection, kPenKeys[pen], static_cast<int>(kDefaultColours[pen])));
    }
    // A missing key counts as switched on, and so does every stored number but 0.
    settings.groupMode =
        withGroupMode ? ReadInt(tool, kImportSection, kLayerGroupKey, 1) != 0 : g_layerGroupChecked;
    return settings;
}

void WriteImportSettings(CPluginTool* tool, const ImportSettings& settings, bool withGroupMode) {
    for (int pen = 0; pen < kPenCount; ++pen) {
        WriteDouble(tool, kWidthSection, kPenKeys[pen], settings.pens[pen].width);
        WriteInt(tool, kColourSection, kPenKeys[pen], static_cast<int>(settings.pens[pen].colour));
    }
    if (withGroupMode)
        WriteInt(tool, kImportSection, kLayerGroupKey, settings.groupMode ? 1 : 0);
}

// Returns false on cancel and leaves settings, the stored values and the flag untouched.
bool RunImportSettings(CPluginTool* tool, bool withGroupMode, ImportSettings& settings) {
    const ImportSettings stored = ReadImportSettings(tool, withGroupMode);
    ImportDialog dialog(reinterpret_cast<QWidget*>(CC_GetMainWindow()), stored);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.Values();
    // The flag must take the state of the check box before the next step puts the earlier value
    // back; in the other order a run without group mode could never change it.
    g_layerGroupChecked = settings.groupMode;
    if (!withGroupMode)
        settings.groupMode = stored.groupMode;
    // Without group mode the pens are still stored, but the layer group key keeps its old value.
    WriteImportSettings(tool, settings, withGroupMode);
    return true;
}

} // namespace quenby
