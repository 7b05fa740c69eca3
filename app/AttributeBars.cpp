/*
 * Builds the style, text and layer toolbars and the Format menu, and ties their controls to
 * command ids on one router. Each control is filled from a shared preset or style manager, then
 * bound, so the router can update its state and receive its commands. Menu entries take
 * consecutive ids from a command range, the offset being the index of the preset or style. The
 * router is captured by reference in signal handlers, so it has to outlive the bars and menus,
 * which Qt's parent links keep with the frame or menu bar.
 */
#include "app/AttributeBars.h"

#include "app/AttributeControls.h"
#include "app/ColorMenu.h"
#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/SizeManager.h"
#include "app/ToolDialogs.h"
#include "platform/CommandRouter.h"
#include "platform/StringTable.h"
#include "shapes/ArrowStyle.h"
#include "shapes/LineStyle.h"
#include "shapes/ShapeStyleMenu.h"
#include "tools/CadToolHelpers.h"

#include <QFontDatabase>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

namespace {

// Widths of the combos in characters of the bar's font.
constexpr int kSizeComboChars = 6;
constexpr int kStyleComboChars = 10;
constexpr int kFontComboChars = 16;

// The caption doubles as the object name, by which QMainWindow's saveState and restoreState
// recognise a toolbar. Renaming a caption therefore also breaks the match with a layout saved
// under the old one.
QToolBar* AddBar(QMainWindow& frame, Qt::ToolBarArea area, const char* caption) {
    auto* bar = new QToolBar(QString::fromUtf8(caption), &frame);
    bar->setObjectName(QString::fromUtf8(caption));
    frame.addToolBar(area, bar);
    return bar;
}

// A control on a bar: its action routes the command id (enabled and synchronised by the
// router's update), and a commit of the control routes it too.
template <class Control>
Control* AddControl(QToolBar& bar, Control* control, int commandId, int widthChars,
                    plat::CommandRouter& router) {
    // Zero leaves the control's own minimum width in place.
    if (widthChars > 0)
        control->setMinimumContentsLength(widthChars);
    control->setToolTip(CommandCaption(commandId));
    // addWidget returns the action that stands for the control on the bar, so enabling or hiding
    // that action acts on the control itself.
    router.BindAction(bar.addWidget(control), commandId);
    // The id routed is the one the control reports, not commandId, so callers must construct the
    // control with the same id they pass here. The second signal argument is dropped. With the bar
    // as context, the connection ends when the bar is destroyed.
    QObject::connect(control, &Control::Notify, &bar, [&router](int id, int) { router.Route(id); });
    return control;
}

// Filling comes before AddControl makes its connection, so a notification raised while the list is
// being loaded is not routed by it.
CSizeComboBox* AddSizeCombo(QToolBar& bar, CSizeComboBox* combo, int commandId,
                            const CSizeManager& presets, int attributeIndex,
                            plat::CommandRouter& router) {
    combo->Fill(presets.GetValues(), attributeIndex, presets.GetMinimum(), presets.GetMaximum());
    return AddControl(bar, combo, commandId, kSizeComboChars, router);
}

// Nothing is connected to the button here, unlike in AddControl: the menu is given the router
// directly. The fill function decides which entries the menu offers, which lets one helper serve
// line, face and text colours.
void AddColorButton(QToolBar& bar, int commandId, int attributeIndex, void (*fillMenu)(CColorMenu&),
                    plat::CommandRouter& router) {
    auto* menu = new CColorMenu(router, &bar);
    fillMenu(*menu);
    auto* button = new CColorButton(commandId, attributeIndex, menu, &bar);
    button->setToolTip(CommandCaption(commandId));
    router.BindAction(bar.addWidget(button), commandId);
}

QToolBar* CreateStyleBar(QMainWindow& frame, plat::CommandRouter& router) {
    QToolBar& bar = *AddBar(frame, Qt::BottomToolBarArea, "スタイル");
    AddColorButton(bar, ID_LINE_COLOR, PROP_LINE_COLOR, AppendLineColorMenu, router);
    AddColorButton(bar, ID_FACE_COLOR, PROP_FACE_COLOR, AppendFaceColorMenu, router);
    auto* lineStyle = new CLineStyleCombo(ID_LINE_STYLE, &bar);
    lineStyle->AttachManager(&GetLineStyleManager(), PROP_LINE_STYLE);
    AddControl(bar, lineStyle, ID_LINE_STYLE, kStyleComboChars, router);
    AddSizeCombo(bar, new CLineWidthComboBox(ID_LINE_WIDTH, &bar), ID_LINE_WIDTH,
                 GetLineWidthManager(), PROP_LINE_WIDTH, router);
    struct Arrow {
        int kindId;
        int sizeId;
        int kindAttribute;
        int sizeAttribute;
        ArrowheadEnd end;
    };
    const Arrow arrows[] = {
        {ID_START_ARROW, ID_START_ARROW_SIZE, PROP_START_ARROW, PROP_START_ARROW_SIZE,
         ArrowheadEnd::Start},
        {ID_END_ARROW, ID_END_ARROW_SIZE, PROP_END_ARROW, PROP_END_ARROW_SIZE, ArrowheadEnd::End}};
    // Each pass adds a kind combo and then its size combo, so the bar reads start kind, start
    // size, end kind, end size. Both ends share the same style and size managers and differ only
    // in ids, attributes and the end drawn.
    for (const Arrow& arrow : arrows) {
        auto* kind = new CArrowCombo(arrow.kindId, &bar);
        kind->SetWhichEnd(arrow.end);
        kind->AttachManager(&GetArrowStyleManager(), arrow.kindAttribute);
        AddControl(bar, kind, arrow.kindId, kSizeComboChars, router);
        AddSizeCombo(bar, new CSizeComboBox(arrow.sizeId, &bar), arrow.sizeId,
                     GetArrowSizeManager(), arrow.sizeAttribute, router);
    }
    return &bar;
}

QToolBar* CreateTextBar(QMainWindow& frame, plat::CommandRouter& router) {
    QToolBar& bar = *AddBar(frame, Qt::BottomToolBarArea, "文字");
    AddColorButton(bar, ID_TEXT_COLOR, PROP_TEXT_COLOR, AppendTextColorMenu, router);
    auto* font = new CNameComboBox(ID_FONT_NAME, PROP_FONT_NAME, &bar);
    QStringList families = QFontDatabase::families();
    // The default sort is case-sensitive and goes by character code, so Latin names come before
    // Japanese ones.
    families.sort();
    font->addItems(families);
    // Adding items to an empty combo selects the first one; -1 clears that, so no font appears
    // chosen before the router's update. This too happens before the control is connected.
    font->setCurrentIndex(-1);
    AddControl(bar, font, ID_FONT_NAME, kFontComboChars, router);
    AddSizeCombo(bar, new CSizeComboBox(ID_FONT_SIZE, &bar), ID_FONT_SIZE, GetFontHeightManager(),
                 PROP_FONT_HEIGHT, router);
    AddBarButtons(bar, MainToolBar::Text, router);
    return &bar;
}

QToolBar* CreateLayerBar(QMainWindow& frame, plat::CommandRouter& router) {
    QToolBar& bar = *AddBar(frame, Qt::TopToolBarArea, "レイヤー表示");
    AddBarButtons(bar, MainToolBar::LayerDisplay, router);
    return &bar;
}

// The line width presets as "%gmm" items, as many as the command range holds.
QMenu* CreateLineWidthMenu(QWidget* parent, plat::CommandRouter& router) {
    auto* menu = new QMenu(QStringLiteral("線幅"), parent);
    const CSizeManager& presets = GetLineWidthManager();
    // The second test stops ids from running past the range into other commands. If the range held
    // 10 ids and there were 12 presets, the last two would get no item.
    for (int i = 0; i < presets.GetCount() && ID_LINE_WIDTH_FIRST + i <= ID_LINE_WIDTH_LAST; ++i) {
        // "%g" drops trailing zeros, so a preset of 0.50 with the suffix "mm" reads "0.5mm".
        QAction* action = menu->addAction(QString::asprintf("%g", presets.GetValues()[size_t(i)]) +
                                          QString::fromStdString(presets.GetSuffix()));
        router.BindAction(action, ID_LINE_WIDTH_FIRST + i);
    }
    return menu;
}

QMenu* CreateLineStyleMenu(QWidget* parent, plat::CommandRouter& router) {
    auto* menu = new CShapeStyleMenu(parent);
    menu->setTitle(QStringLiteral("線種"));
    CLineStyleManager& styles = GetLineStyleManager();
    menu->SetManager(&styles);
    // The entry number serves as both style index and id offset: entry 0 gets ID_LINE_STYLE_FIRST,
    // entry 2 the id two above it. Reordering the manager's styles therefore changes which style
    // an id stands for.
    for (int entry = 0;
         entry < styles.GetCount() && ID_LINE_STYLE_FIRST + entry <= ID_LINE_STYLE_LAST; ++entry)
        router.BindAction(menu->AppendStyleItem(ID_LINE_STYLE_FIRST + entry, entry),
                          ID_LINE_STYLE_FIRST + entry);
    return menu;
}

// The character width presets as "%g%" items, then the width dialog.
QMenu* CreateFontWidthMenu(QWidget* parent, plat::CommandRouter& router) {
    auto* menu = new QMenu(CommandCaption(ID_FONT_WIDTH), parent);
    const CSizeManager& presets = GetFontWidthManager();
    // Same scheme as the line widths: position in the preset list gives the id, and presets beyond
    // the range are left out.
    for (int i = 0; i < presets.GetCount() && ID_FONT_WIDTH_FIRST + i <= ID_FONT_WIDTH_LAST; ++i) {
        QAction* action = menu->addAction(QString::asprintf("%g", presets.GetValues()[size_t(i)]) +
                                          QString::fromStdString(presets.GetSuffix()));
        router.BindAction(action, ID_FONT_WIDTH_FIRST + i);
    }
    menu->addSeparator();
    router.BindAction(menu->addAction(CommandCaption(ID_FONT_WIDTH) + QStringLiteral("...")),
                      ID_FONT_WIDTH);
    return menu;
}

// Takes the same kind of fill function as AddColorButton but builds a separate menu, so a toolbar
// button and its Format submenu share no widget.
QMenu* CreateColorMenu(const char* title, void (*fill)(CColorMenu&), QWidget* parent,
                       plat::CommandRouter& router) {
    auto* menu = new CColorMenu(router, parent);
    menu->setTitle(QString::fromUtf8(title));
    fill(*menu);
    return menu;
}

} // namespace

AttributeBars CreateAttributeBars(QMainWindow& frame, plat::CommandRouter& router) {
    new CAppToolCommandHost(frame);
    QToolBar* style = CreateStyleBar(frame, router);
    // At the size the window opens with, the text bar does not fit beside the style bar, nor
    // the layer bar beside the tools bar: each begins a row of its own, so that every button
    // is in view.
    frame.addToolBarBreak(Qt::BottomToolBarArea);
    QToolBar* text = CreateTextBar(frame, router);
    // A break goes at the current end of its area, so the tools bar must already be in the top
    // area when this runs, and the layer bar must be added afterwards.
    frame.addToolBarBreak(Qt::TopToolBarArea);
    return {style, text, CreateLayerBar(frame, router)};
}

// The position counts the entries already on the menu bar. Past the last one, value() yields null
// and insertMenu appends the menu at the end instead.
void InsertFormatMenu(QMenuBar& bar, int position, plat::CommandRouter& router) {
    auto* format = new QMenu(QStringLiteral("書式(&O)"), &bar);
    QMenu* items[] = {
        CreateLineWidthMenu(format, router),
        CreateLineStyleMenu(format, router),
        CreateColorMenu("線色", AppendLineColorMenu, format, router),
        CreateColorMenu("面色", AppendFaceColorMenu, format, router),
        CreateColorMenu("文字色", AppendTextColorMenu, format, router),
    };
    for (QMenu* item : items) {
        format->addMenu(item);
        // Refreshing on each opening brings check marks and enabled states up to date just before
        // the submenu is seen.
        QObject::connect(item, &QMenu::aboutToShow, item, [&router] { router.UpdateActions(); });
    }
    format->addSeparator();
    // Kept out of the array above so that it lands between the two separators, which means its
    // refresh has to be connected separately.
    QMenu* fontWidths = CreateFontWidthMenu(format, router);
    format->addMenu(fontWidths);
    QObject::connect(fontWidths, &QMenu::aboutToShow, fontWidths,
                     [&router] { router.UpdateActions(); });
    format->addSeparator();
    AddMenuItems(*format, MainMenu::Format, router);
    // The submenus' own connections do not cover the items added directly to this menu, so it
    // needs its own refresh.
    QObject::connect(format, &QMenu::aboutToShow, format, [&router] { router.UpdateActions(); });
    bar.insertMenu(bar.actions().value(position), format);
}
