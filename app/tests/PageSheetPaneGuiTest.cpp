// The page and sheet pane of the running program, driven with the mouse: after deleting a
// sheet, dragging one and undoing either, the pane highlights the current sheet, a click on
// an item makes its sheet current and a double-click opens that sheet's own settings. The
// sheet settings refuse a name another sheet of the page already has.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/PageSheetPane.h"
#include "app/StructureDialogs.h"
#include "core/CadPage.h"
#include "core/PaperInfo.h"
#include "platform/CommandRouter.h"
#include "tools/ButtonRows.h"

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

const QString kSheetNameExists = QStringLiteral("同じ名前のシートがすでに存在します");

// What the sheet settings dialog showed and what became of it.
struct SettingsOutcome {
    bool shown = false;
    QString shownName;
};

class PageSheetPaneGui : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        m_pane = m_app->GetMainFrame()->findChild<CCadPageFormView*>();
        ASSERT_NE(m_pane, nullptr);
        ASSERT_TRUE(m_pane->isVisible());
        m_sheet1 = Document().GetCurrentSheet();
        // A second sheet at 1:2, which 新規シート makes current.
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_SHEET_NEW));
        m_sheet2 = Document().GetCurrentSheet();
        ASSERT_NE(m_sheet2.Get(), m_sheet1.Get());
        m_sheet2->SetPaperScale(CPaperScaleInfo("1:2", 0.5));
    }

    QTreeWidget& Tree() const { return *m_pane->GetTree(); }
    QTreeWidgetItem* Item(const CCadSheet* sheet) const { return m_pane->FindSheetItem(sheet); }
    QPoint CentreOf(const CCadSheet* sheet) const {
        Tree().scrollToItem(Item(sheet));
        return Tree().visualItemRect(Item(sheet)).center();
    }
    void Click(const CCadSheet* sheet) const {
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, CentreOf(sheet));
    }
    // As the system delivers it: press and release, then the second press as a double-click
    // and its release.
    void DoubleClick(const CCadSheet* sheet) const {
        Click(sheet);
        QTest::mouseDClick(Tree().viewport(), Qt::LeftButton, {}, CentreOf(sheet));
        QTest::mouseRelease(Tree().viewport(), Qt::LeftButton, {}, CentreOf(sheet));
    }
    // The user's drag of one sheet's item onto another's: the press makes the dragged item
    // current; the tree then receives the drag's enter, move and drop events over the target.
    void DragOnto(const CCadSheet* dragged, const CCadSheet* target) const {
        Click(dragged);
        ASSERT_EQ(Tree().currentItem(), Item(dragged));
        QAbstractItemModel& model = *Tree().model();
        const QModelIndex page = model.index(0, 0);
        const int row = page.isValid() ? Item(dragged)->parent()->indexOfChild(Item(dragged)) : -1;
        const std::unique_ptr<QMimeData> data(model.mimeData({model.index(row, 0, page)}));
        ASSERT_NE(data, nullptr);
        const QPoint at = CentreOf(target);
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Tree().viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Tree().viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Tree().viewport(), &drop);
    }
    std::vector<std::string> SheetNames() const {
        std::vector<std::string> names;
        for (CCadSheet* sheet = Document().GetCurrentPage()->GetFirstSheet(); sheet;
             sheet = sheet->GetNext())
            names.push_back(sheet->GetName());
        return names;
    }
    void Undo() const { ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO)); }
    // A click on the pane's own シート設定 button.
    void ClickSheetSettingsButton() const {
        for (const CButtonRows* strip : m_pane->findChildren<CButtonRows*>())
            for (QAction* action : strip->actions())
                if (action->data().toInt() == ID_SHEET_SETTINGS) {
                    QToolButton* button = strip->ButtonFor(action);
                    ASSERT_NE(button, nullptr);
                    ASSERT_TRUE(button->isEnabled());
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
        FAIL() << "the pane has no sheet settings button";
    }

    // Answers the sheet settings dialog that the call brings up: it types name over the
    // name shown and presses OK, or Cancel when refused; then checks what it showed.
    static SettingsOutcome AnswerSheetSettings(const std::function<void()>& call,
                                               const QString& name) {
        SettingsOutcome outcome;
        WhenShown<CSheetSetupDialog>([&](CSheetSetupDialog& dialog) {
            outcome.shown = true;
            outcome.shownName = dialog.GetNameEdit()->text();
            TypeName(dialog, name);
            PressButton(dialog, QDialogButtonBox::Ok);
            if (dialog.isVisible())
                PressButton(dialog, QDialogButtonBox::Cancel);
        });
        call();
        return outcome;
    }
    static void TypeName(CSheetSetupDialog& dialog, const QString& name) {
        QLineEdit* edit = dialog.GetNameEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, name);
    }
    static void PressButton(QDialog& dialog, QDialogButtonBox::StandardButton which) {
        auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(which), Qt::LeftButton);
    }

    // The pane highlights the document's current sheet and marks it; a click on the
    // highlighted item makes its sheet current even when the document had left it; a
    // double-click on the other sheet opens that sheet's settings, and OK renames only it.
    void ExpectPaneFollowsTheCurrentSheet(const QString& newName) {
        const CObjectPtr<CCadSheet> current = Document().GetCurrentSheet();
        const CObjectPtr<CCadSheet> other(current.Get() == m_sheet1.Get() ? m_sheet2 : m_sheet1);
        EXPECT_EQ(Tree().currentItem(), Item(current.Get()));
        EXPECT_EQ(CCadPageFormView::GetImage(Item(current.Get())), kCurrentSheetImage);
        EXPECT_EQ(CCadPageFormView::GetImage(Item(other.Get())), kSheetImage);

        Click(current.Get());
        EXPECT_EQ(Document().GetCurrentSheet().Get(), current.Get());
        Document().SetCurrentSheet(other.Get(), ViewNotify::No);
        Click(current.Get());
        EXPECT_EQ(Document().GetCurrentSheet().Get(), current.Get());

        const std::string currentName = current->GetName();
        const std::string otherName = other->GetName();
        const SettingsOutcome outcome =
            AnswerSheetSettings([&] { DoubleClick(other.Get()); }, newName);
        EXPECT_TRUE(outcome.shown);
        EXPECT_EQ(outcome.shownName.toStdString(), otherName);
        EXPECT_EQ(other->GetName(), newName.toStdString());
        EXPECT_EQ(current->GetName(), currentName);
        EXPECT_EQ(Document().GetCurrentSheet().Get(), other.Get());
        EXPECT_EQ(Tree().currentItem(), Item(other.Get()));
    }

    CCadPageFormView* m_pane = nullptr;
    CObjectPtr<CCadSheet> m_sheet1;
    CObjectPtr<CCadSheet> m_sheet2;
};

TEST_F(PageSheetPaneGui, DeletingASheetAndUndoingItLeaveTheCurrentSheetHighlighted) {
    Click(m_sheet2.Get());
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_SHEET_DELETE));
    ASSERT_EQ(SheetNames(), (std::vector<std::string>{"sheet1"}));
    EXPECT_EQ(Tree().currentItem(), Item(m_sheet1.Get()));

    Undo();
    ASSERT_EQ(SheetNames(), (std::vector<std::string>{"sheet1", "sheet2"}));
    ASSERT_EQ(Document().GetCurrentSheet().Get(), m_sheet2.Get());
    ExpectPaneFollowsTheCurrentSheet(QStringLiteral("base"));
    EXPECT_EQ(SheetNames(), (std::vector<std::string>{"base", "sheet2"}));
}

TEST_F(PageSheetPaneGui, DraggingASheetAndUndoingItLeaveTheCurrentSheetHighlighted) {
    // The second sheet, current and highlighted, dropped on the first one.
    DragOnto(m_sheet2.Get(), m_sheet1.Get());
    ASSERT_EQ(SheetNames(), (std::vector<std::string>{"sheet2", "sheet1"}));
    ExpectPaneFollowsTheCurrentSheet(QStringLiteral("moved"));

    Undo(); // the renaming is no undo step: this puts the sheets back in their order
    ASSERT_EQ(SheetNames(), (std::vector<std::string>{"moved", "sheet2"}));
    ExpectPaneFollowsTheCurrentSheet(QStringLiteral("again"));

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_REDO));
    EXPECT_EQ(SheetNames(), (std::vector<std::string>{"sheet2", "again"}));
    EXPECT_EQ(Tree().currentItem(), Item(Document().GetCurrentSheet().Get()));
}

TEST_F(PageSheetPaneGui, ASheetCannotTakeANameAnotherSheetOfItsPageHas) {
    QTest::qWait(20); // the idle update enables the pane's buttons
    const MessageRecorder messages;
    bool stayedOpen = false;
    std::string typedName;
    WhenShown<CSheetSetupDialog>([&](CSheetSetupDialog& dialog) {
        TypeName(dialog, QStringLiteral("sheet1"));
        PressButton(dialog, QDialogButtonBox::Ok);
        stayedOpen = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
        typedName = dialog.GetName();
        PressButton(dialog, QDialogButtonBox::Cancel);
    });
    ClickSheetSettingsButton();
    EXPECT_EQ(messages.Texts(), std::vector<QString>{kSheetNameExists});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(typedName, "sheet1");
    EXPECT_EQ(SheetNames(), (std::vector<std::string>{"sheet1", "sheet2"}));

    const std::string path = Root() + "/sheets.bvx";
    ASSERT_TRUE(Document().OnSaveDocument(path));
    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    EXPECT_EQ(SheetNames(), (std::vector<std::string>{"sheet1", "sheet2"}));

    // Refused, then put right in the same dialog; a sheet keeping its own name is no clash.
    CObjectPtr<CCadSheet> second(Document().GetCurrentPage()->FindSheetByName("sheet2"));
    ASSERT_TRUE(second);
    WhenShown<CSheetSetupDialog>([&](CSheetSetupDialog& dialog) {
        TypeName(dialog, QStringLiteral("sheet1"));
        PressButton(dialog, QDialogButtonBox::Ok);
        TypeName(dialog, QStringLiteral("detail"));
        PressButton(dialog, QDialogButtonBox::Ok);
    });
    DoubleClick(second.Get());
    CCadSheet* first = Document().GetCurrentPage()->FindSheetByName("sheet1");
    ASSERT_NE(first, nullptr);
    const SettingsOutcome unchanged =
        AnswerSheetSettings([&] { DoubleClick(first); }, QStringLiteral("sheet1"));
    EXPECT_TRUE(unchanged.shown);
    EXPECT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(SheetNames(), (std::vector<std::string>{"sheet1", "detail"}));
    // Nor does the document give a sheet a name its page has through any other way.
    Document().SetSheetName(second.Get(), "sheet1");
    EXPECT_EQ(SheetNames(), (std::vector<std::string>{"sheet1", "detail"}));
}

} // namespace
