// The parts pane in the running program: a part made from the selection shows in it and is
// there again after a restart, a part dragged from it into the drawing keeps its paper size
// or, with "実寸", its real-world size, and the combo box, a double click and the check box
// work on the document's libraries.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "PartsFileAnswers.h"
#include "RunningAppFixture.h"
#include "tests/FileSizeLimit.h"

#include "app/PartsAddDialog.h"
#include "app/PartsPane.h"
#include "app/TabMultiViewFrame.h"
#include "core/PaperInfo.h"
#include "platform/CommandRouter.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "tools/ButtonRows.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>

#include <cmath>
#include <string>

namespace {

constexpr CFloatPoint kLineStart{100, 50};
constexpr CFloatPoint kLineEnd{110, 70};

class PartsPaneTest : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        CCadTool::SetSnapMode(0);
        ShowPane();
    }

    CPartsFormView& Pane() const {
        auto* pane = m_app->GetMainFrame()->findChild<CPartsFormView*>();
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
    QListWidget& List() const { return *Pane().GetList(); }
    std::string LibraryPath(const char* name) const { return Root() + "/" + name; }

    void ShowPane() const {
        auto* tabs = m_app->GetMainFrame()->findChild<CTabMultiViewFrame*>();
        ASSERT_NE(tabs, nullptr);
        tabs->GetTabControl()->setCurrentWidget(&Pane());
        QCoreApplication::processEvents();
    }
    void Restart() {
        Document().SetModifiedFlag(false);
        ASSERT_TRUE(m_app->GetMainFrame()->close());
        m_app.reset();
        m_app = std::make_unique<CBrivelApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->GetMainFrame()));
        ShowPane();
    }
    void SetSheetScale(double numerator) const {
        Document().GetCurrentSheet()->SetPaperScale(CPaperScaleInfo("scale", numerator));
    }
    // A part of the 10 x 20 mm line made on the current sheet, added to the current library.
    void MakeLinePart(const char* name) const {
        CObjectPtr<CLineShape> line(new CLineShape);
        line->SetPoint(0, kLineStart);
        line->SetPoint(1, kLineEnd);
        ASSERT_TRUE(Document().CreateParts(name, *line, (kLineStart + kLineEnd) * 0.5,
                                           Document().GetPaperScaleFactor(), 0));
    }
    QStringList ItemTexts() const {
        QStringList texts;
        for (int row = 0; row < List().count(); ++row)
            texts << List().item(row)->text();
        return texts;
    }
    QAction* ToolBarButton(const QString& text) const {
        for (QAction* action : Pane().GetToolBar()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    QPoint ItemCentre(int row) const { return List().visualItemRect(List().item(row)).center(); }
    // Presses on the item, drags it into the view and lets go over the paper point.
    void DragIntoView(int row, const CFloatPoint& target) const {
        QWidget* port = List().viewport();
        const QPoint grab = ItemCentre(row);
        const QPoint drop = port->mapFromGlobal(View()->mapToGlobal(ClientPoint(target)));
        QTest::mousePress(port, Qt::LeftButton, {}, grab);
        QTest::mouseMove(port, grab + QPoint(12, 0));
        QTest::mouseMove(port, (grab + drop) / 2);
        QTest::mouseMove(port, drop);
        QTest::mouseRelease(port, Qt::LeftButton, {}, drop);
    }
};

int DarkPixels(const QIcon& icon) {
    const QImage image = icon.pixmap(kPartsIconSize, kPartsIconSize).toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

} // namespace

TEST_F(PartsPaneTest, PartAddedFromTheSelectionShowsAndIsThereAfterARestart) {
    PartsFileAnswers answers;
    answers.Queue(LibraryPath("valves.bvp"));
    AddLineShape(kLineStart, kLineEnd);
    auto* tool = dynamic_cast<CSelectTool*>(ActivateSelectTool(&Document()));
    ASSERT_NE(tool, nullptr);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({104, 58}));
    ASSERT_EQ(tool->GetPickCount(), 1);

    const QString name = QString::fromUtf8("バルブ");
    WhenShown<CPartsAddDialog>([name](CPartsAddDialog& dialog) {
        TypeInto(*dialog.GetNameEdit(), name);
        dialog.accept();
    });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_SELECT_ADD_PARTS));
    EXPECT_EQ(answers.asked, 1);
    ASSERT_EQ(ItemTexts(), QStringList{name});
    EXPECT_GT(DarkPixels(List().item(0)->icon()), 0);
    EXPECT_TRUE(List().item(0)->isSelected());
    EXPECT_EQ(Pane().GetGroupCombo()->currentText(), QStringLiteral("valves"));

    Restart();
    ASSERT_EQ(ItemTexts(), QStringList{name});
    EXPECT_GT(DarkPixels(List().item(0)->icon()), 0);
    EXPECT_EQ(Pane().GetGroupCombo()->currentText(), QStringLiteral("valves"));
}

// The line is 10 x 20 mm on the paper of the sheet where its part was made.
TEST_F(PartsPaneTest, DraggedPartKeepsItsPaperSizeOrWithActualSizeItsRealSize) {
    struct Case {
        const char* what;
        double madeAt; // the sheets' scale numerators
        double droppedAt;
        bool actualSize;
        CFloatPoint size; // of the placed line on the paper
    };
    const Case cases[] = {
        {"1:1 to 1:1", 1, 1, false, {10, 20}},
        {"1:1 to 1:100", 1, -100, false, {10, 20}},
        {"1:100 to 1:1", -100, 1, false, {10, 20}},
        {"actual size, 1:1 to 1:100", 1, -100, true, {0.1, 0.2}},
        {"actual size, 1:100 to 1:1", -100, 1, true, {1000, 2000}},
    };
    PartsFileAnswers answers;
    answers.Queue(LibraryPath("lines.bvp"));
    const CFloatPoint target{150, 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetSheetScale(c.madeAt);
        MakeLinePart(c.what);
        SetSheetScale(c.droppedAt);
        QCheckBox& box = *Pane().GetActualSizeBox();
        if (box.isChecked() != c.actualSize)
            QTest::mouseClick(&box, Qt::LeftButton);
        ASSERT_EQ(GetOptionManager().partsFitScale, c.actualSize ? 1 : 0);

        const size_t before = LayerShapes().size();
        DragIntoView(List().count() - 1, target);
        ASSERT_EQ(LayerShapes().size(), before + 1);
        CFloatPoint start;
        CFloatPoint end;
        ASSERT_EQ(LayerShapes().back()->GetHandlePoint(&Document(), 0, start), 1);
        ASSERT_EQ(LayerShapes().back()->GetHandlePoint(&Document(), 1, end), 1);
        EXPECT_NEAR(end.x - start.x, c.size.x, 1e-6 * c.size.x);
        EXPECT_NEAR(end.y - start.y, c.size.y, 1e-6 * c.size.y);
        // Placed where the button went up, within a pixel.
        EXPECT_NEAR((start.x + end.x) / 2, target.x, 0.5);
        EXPECT_NEAR((start.y + end.y) / 2, target.y, 0.5);
    }
}

// A drag that stays in the list moves the icon only; the library keeps its order.
TEST_F(PartsPaneTest, DragWithinTheListPlacesNothing) {
    PartsFileAnswers answers;
    answers.Queue(LibraryPath("lines.bvp"));
    MakeLinePart("first");
    MakeLinePart("second");
    QWidget* port = List().viewport();
    const QPoint grab = ItemCentre(0);
    const QPoint drop = ItemCentre(1) + QPoint(0, 40);
    QTest::mousePress(port, Qt::LeftButton, {}, grab);
    QTest::mouseMove(port, grab + QPoint(12, 0));
    QTest::mouseMove(port, drop);
    QTest::mouseRelease(port, Qt::LeftButton, {}, drop);
    EXPECT_TRUE(LayerShapes().empty());
    EXPECT_EQ(List().visualItemRect(List().item(0)).center(), drop);
    EXPECT_EQ(Document().GetCurrentPartsGroup()->GetParts(0)->GetName(), "first");
}

// A part with a long name shows its picture at once, above its name wrapped or cut short in a
// cell of the list's grid, without the list being scrolled sideways; spaced and unspaced
// names alike.
TEST_F(PartsPaneTest, LongNamesShowThePictureAboveAShortenedName) {
    PartsFileAnswers answers;
    answers.Queue(LibraryPath("long.bvp"));
    const std::string unspaced(120, 'W');
    std::string spaced;
    for (int word = 0; word < 30; ++word)
        spaced += "valve ";
    for (const std::string& name : {unspaced, spaced}) {
        SCOPED_TRACE(name.substr(0, 6));
        MakeLinePart("short");
        MakeLinePart(name.c_str());
        QCoreApplication::processEvents();
        const QRect port = List().viewport()->rect();
        const QImage shown = List().viewport()->grab().toImage();
        const int first = List().count() - 2;
        const QRect longItem = List().visualItemRect(List().item(first + 1));
        EXPECT_LE(longItem.width(), List().gridSize().width());
        EXPECT_LE(longItem.height(), List().gridSize().height());
        EXPECT_GE(longItem.left(), 0);
        EXPECT_LE(longItem.right(), port.right());
        // The picture's line, dark on white, at the top middle of the item.
        const QRect picture(longItem.center().x() - kPartsIconSize / 2, longItem.top(),
                            kPartsIconSize, kPartsIconSize + 4);
        int dark = 0;
        for (int y = picture.top(); y <= picture.bottom(); ++y)
            for (int x = picture.left(); x <= picture.right(); ++x)
                dark += port.contains(x, y) && qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(dark, 10);
        EXPECT_FALSE(List().horizontalScrollBar()->isVisible());
    }
}

// The combo box chooses the library, whose selected part is selected in the list; a double
// click and the settings button rename a part; the check box and the option follow each
// other.
TEST_F(PartsPaneTest, ComboDoubleClickAndCheckBoxWorkOnTheLibraries) {
    PartsFileAnswers answers;
    answers.Queue(LibraryPath("a.bvp"));
    Document().NewPartsGroup(nullptr);
    MakeLinePart("a1");
    MakeLinePart("a2");
    Document().GetCurrentPartsGroup()->SetCurrentIndex(0);
    answers.Queue(LibraryPath("b.bvp"));
    Document().NewPartsGroup(nullptr);
    MakeLinePart("b1");
    QComboBox& combo = *Pane().GetGroupCombo();
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(ItemTexts(), QStringList{"b1"});

    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(Document().GetCurrentPartsGroupIndex(), 0);
    ASSERT_EQ(ItemTexts(), (QStringList{"a1", "a2"}));
    EXPECT_TRUE(List().item(0)->isSelected());

    QWidget* port = List().viewport();
    QTest::mouseClick(port, Qt::LeftButton, {}, ItemCentre(1));
    EXPECT_EQ(Document().GetCurrentPartsGroup()->GetCurrentIndex(), 1);
    WhenShown<CPartsAddDialog>([](CPartsAddDialog& dialog) {
        EXPECT_EQ(dialog.GetNameEdit()->text(), QStringLiteral("a2"));
        TypeInto(*dialog.GetNameEdit(), QStringLiteral("gate"));
        dialog.accept();
    });
    QTest::mouseDClick(port, Qt::LeftButton, {}, ItemCentre(1));
    EXPECT_EQ(ItemTexts(), (QStringList{"a1", "gate"}));
    // The tool bar's settings button edits the selected part's name the same way.
    QAction* settings = ToolBarButton(QString::fromUtf8("パーツの設定"));
    ASSERT_NE(settings, nullptr);
    m_app->GetCommandRouter().UpdateActions();
    ASSERT_TRUE(settings->isEnabled());
    WhenShown<CPartsAddDialog>([](CPartsAddDialog& dialog) {
        TypeInto(*dialog.GetNameEdit(), QStringLiteral("valve"));
        dialog.accept();
    });
    settings->trigger();
    EXPECT_EQ(ItemTexts(), (QStringList{"a1", "valve"}));

    Document().SetPartsFitScale(true);
    EXPECT_TRUE(Pane().GetActualSizeBox()->isChecked());
    QTest::mouseClick(Pane().GetActualSizeBox(), Qt::LeftButton);
    EXPECT_FALSE(Document().GetPartsFitScale());
}

// A name given in the pane is written to the library's file: a restart shows it, and so does
// the file read anew. A write that fails says so and leaves the file as it was.
TEST_F(PartsPaneTest, RenamedPartIsInItsLibraryFileAndAFailedWriteKeepsTheOldFile) {
    PartsFileAnswers answers;
    const std::string path = LibraryPath("rename.bvp");
    answers.Queue(path);
    Document().NewPartsGroup(nullptr);
    MakeLinePart("r1");
    MakeLinePart("r2");
    const auto rename = [this](int row, const QString& name) {
        WhenShown<CPartsAddDialog>([name](CPartsAddDialog& dialog) {
            TypeInto(*dialog.GetNameEdit(), name);
            dialog.accept();
        });
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, ItemCentre(row));
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, ItemCentre(row));
    };
    const QString valve = QString::fromUtf8("バルブ");
    rename(1, valve);
    ASSERT_EQ(ItemTexts(), (QStringList{"r1", valve}));
    const std::unique_ptr<CPartsGroup> reread = Document().OpenPartsGroup(path, "reread", false);
    ASSERT_NE(reread, nullptr);
    ASSERT_EQ(reread->GetCount(), 2);
    EXPECT_EQ(reread->GetParts(1)->GetName(), plat::FromQString(valve));

    Restart();
    ASSERT_EQ(ItemTexts(), (QStringList{"r1", valve}));

    const std::string before = ReadFile(path);
    MessageRecorder messages;
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.IsActive());
        rename(0, QStringLiteral("gate"));
    }
    EXPECT_EQ(messages.Texts(), std::vector<QString>{QString::fromUtf8(plat::LoadStringUtf8(192)) +
                                                     '\r' + QString::fromStdString(path)});
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(ItemTexts(), (QStringList{"gate", valve}));
}
