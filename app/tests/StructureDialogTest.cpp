/*
 * Drives the layer, page and general option dialogs and checks what they leave in the document and
 * in the program's options. Most tests route a menu command through the fixture's router, which is
 * attached to the document's command target. The dialog runs inside that call, so its answers must
 * be registered with WhenShown beforehand; the callback reads what the dialog proposes, edits the
 * fields and accepts. Where only the dialog's own rules matter, a test builds it directly and
 * needs no command. Refusals are checked by their message and by the state staying as it was.
 */
#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"

#include "app/BrivelView.h"
#include "app/GeneralOptionDialog.h"
#include "app/MainMenus.h"
#include "app/StructureDialogs.h"
#include "platform/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A new drawing whose page has Layer1 and Layer2, Layer1 current.
class StructureDialogs : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        m_document = std::make_unique<CBrivelDoc>();
        ASSERT_TRUE(m_document->OnNewDocument());
        // A null name lets the document choose the next free one, here Layer2.
        CObjectPtr<CCadLayer> layer;
        m_document->AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
        // The tests count on Layer1 being current: commands insert before it, rename it or move
        // it.
        m_document->SetCurrentLayer(m_document->GetCurrentPage()->GetFirstLayer(), ViewNotify::Yes);
        m_router.Attach(m_document->GetCommandTarget(), plat::RoutingStage::Document);
    }
    void TearDown() override {
        // The document goes before the base class undoes its own set-up.
        m_document.reset();
        DocumentTest::TearDown();
    }
    // Looks the page up at each call, so the tests always read the page that is current at that
    // moment.
    CCadPage& Page() { return *m_document->GetCurrentPage(); }

    std::unique_ptr<CBrivelDoc> m_document;
    plat::CommandRouter m_router;
};

} // namespace

TEST_F(StructureDialogs, LayerDialogKeepsTheBitsWithoutMeaning) {
    CCadLayer layer("Layer1");
    // 0x13 is 0x01 for show, 0x02 for print and 0x10, which has no box. Clearing print must take
    // away 0x02 alone and leave 0x11; a flag rebuilt from the three boxes would lose 0x10.
    layer.SetFlag(0x13);
    CLayerSetupDialog dialog(layer);
    EXPECT_TRUE(dialog.GetShowBox()->isChecked());
    EXPECT_TRUE(dialog.GetPrintBox()->isChecked());
    EXPECT_FALSE(dialog.GetSelectBox()->isChecked());
    dialog.GetPrintBox()->setChecked(false);
    dialog.GetNameEdit()->setText(QStringLiteral("壁"));
    dialog.ApplyTo(layer);
    EXPECT_EQ(layer.GetFlag(), 0x11);
    // The dialog works with Unicode text while the layer stores its name in CP932, so the expected
    // name is converted.
    EXPECT_EQ(layer.GetName(), plat::Utf8ToCp932("壁"));
}

TEST_F(StructureDialogs, NewLayerProposesTheNextNameAndRefusesATakenOne) {
    // The callback fills these by reference while Route is still running, so they can be checked
    // as soon as it returns.
    QString proposed;
    bool allOn = false;
    WhenShown<CLayerSetupDialog>([&](CLayerSetupDialog& dialog) {
        proposed = dialog.GetNameEdit()->text();
        allOn = dialog.GetShowBox()->isChecked() && dialog.GetPrintBox()->isChecked() &&
                dialog.GetSelectBox()->isChecked();
        dialog.GetSelectBox()->setChecked(false);
        dialog.accept();
    });
    ASSERT_TRUE(m_router.Route(ID_LAYER_INSERT));
    EXPECT_EQ(proposed, QStringLiteral("Layer3"));
    EXPECT_TRUE(allOn);
    // The inserted layer lands before Layer1, which was current, and becomes the current layer
    // itself, as the flag check below shows.
    EXPECT_EQ(LayerNames(Page()), (std::vector<std::string>{"Layer3", "Layer1", "Layer2"}));
    EXPECT_EQ(m_document->GetCurrentLayer()->GetFlag(), LAYER_SHOW | LAYER_PRINT);
    m_document->OnEditUndo();
    // A single undo removes the layer together with the name and flags chosen in the dialog.
    EXPECT_EQ(LayerNames(Page()), (std::vector<std::string>{"Layer1", "Layer2"}));

    WhenShown<CLayerSetupDialog>([](CLayerSetupDialog& dialog) {
        dialog.GetNameEdit()->setText(QStringLiteral("Layer2"));
        dialog.accept();
    });
    m_router.Route(ID_LAYER_NEW);
    EXPECT_EQ(LayerNames(Page()), (std::vector<std::string>{"Layer1", "Layer2"}));
    EXPECT_TRUE(m_messages.Shown(QStringLiteral("同じ名前のレイヤーがすでに存在します")));
    // The insertion was undone above, so an undo step here could only come from the refused layer.
    EXPECT_FALSE(m_document->CanUndo());
}

TEST_F(StructureDialogs, LayerSettingsRefuseAnotherLayersName) {
    WhenShown<CLayerSetupDialog>([](CLayerSetupDialog& dialog) {
        dialog.GetNameEdit()->setText(QStringLiteral("Layer2"));
        dialog.accept();
    });
    m_router.Route(ID_LAYER_SETTINGS);
    EXPECT_EQ(LayerNames(Page()), (std::vector<std::string>{"Layer1", "Layer2"}));
    // The count proves that the refusal is reported once, not repeated.
    EXPECT_EQ(m_messages.Texts().size(), 1u);

    WhenShown<CLayerSetupDialog>([](CLayerSetupDialog& dialog) {
        dialog.GetNameEdit()->setText(QStringLiteral("Walls"));
        dialog.GetShowBox()->setChecked(false);
        dialog.accept();
    });
    m_router.Route(ID_LAYER_SETTINGS);
    EXPECT_EQ(LayerNames(Page()), (std::vector<std::string>{"Walls", "Layer2"}));
    // Show was the only box cleared, so the other two flags must survive the rename.
    EXPECT_EQ(Page().GetFirstLayer()->GetFlag(), LAYER_PRINT | LAYER_SELECT);
}

TEST_F(StructureDialogs, MoveDialogListsTheLayersAndMovesBeforeTheChosenOne) {
    CObjectPtr<CCadLayer> third;
    m_document->AddLayer(third, nullptr, nullptr, kDefaultLayerFlag);
    // Adding a layer may change the current one; the dialog has to start from Layer1.
    m_document->SetCurrentLayer(Page().GetFirstLayer(), ViewNotify::Yes);
    std::vector<QString> listed;
    int selected = -1;
    WhenShown<CLayerMoveDialog>([&](CLayerMoveDialog& dialog) {
        QComboBox& combo = *dialog.GetLayerCombo();
        for (int index = 0; index < combo.count(); ++index)
            listed.push_back(combo.itemText(index));
        selected = combo.currentIndex();
        // Index 2 is Layer3, so Layer1 is taken out and put back before it: Layer2, Layer1,
        // Layer3.
        combo.setCurrentIndex(2);
        dialog.accept();
    });
    m_router.Route(ID_LAYER_MOVE);
    EXPECT_EQ(listed, (std::vector<QString>{"Layer1", "Layer2", "Layer3"}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(LayerNames(Page()), (std::vector<std::string>{"Layer2", "Layer1", "Layer3"}));
}

TEST_F(StructureDialogs, PageSettingsRenameThePage) {
    QString shown;
    WhenShown<CCadPageDialog>([&](CCadPageDialog& dialog) {
        shown = dialog.GetNameEdit()->text();
        dialog.GetNameEdit()->setText(QStringLiteral("平面図"));
        dialog.accept();
    });
    m_router.Route(ID_PAGE_SETTINGS);
    EXPECT_EQ(shown, QStringLiteral("page1"));
    // The page name, too, is kept in CP932.
    EXPECT_EQ(Page().GetName(), plat::Utf8ToCp932("平面図"));
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(StructureDialogs, GeneralOptionsRefuseValuesOutOfRange) {
    const QString undoRange = QStringLiteral("1 から 1000 までの整数を入力してください。");
    // Each case puts one bad text into one field. Whole-number fields are tried just outside 1 to
    // 1000, and 2.5 lies inside the range but still gets the range message, as it is not an
    // integer; text that is no number gets a message of its own.
    const struct {
        const char* name;
        QLineEdit* (CGeneralOptionDialog::*edit)() const;
        const char* text;
        QString message;
    } cases[] = {
        {"undo count 0", &CGeneralOptionDialog::GetMaxUndoEdit, "0", undoRange},
        {"undo count 1001", &CGeneralOptionDialog::GetMaxUndoEdit, "1001", undoRange},
        {"undo count 2.5", &CGeneralOptionDialog::GetMaxUndoEdit, "2.5", undoRange},
        {"undo count not a number", &CGeneralOptionDialog::GetMaxUndoEdit, "x", NotANumberText()},
        {"join distance 1.5", &CGeneralOptionDialog::GetTouchRadiusEdit, "1.5",
         QStringLiteral("0 から 1 までの数字を入力してください。")},
        {"join distance not a number", &CGeneralOptionDialog::GetTouchRadiusEdit, "abc",
         NotANumberText()},
        {"division length 0", &CGeneralOptionDialog::GetPolyLengthEdit, "0",
         QStringLiteral("0.001 から 10000 までの数字を入力してください。")},
        {"move count 0", &CGeneralOptionDialog::GetMaxMoveEdit, "0", undoRange},
    };
    // Must be alive before the first accept, since each case compares the count before and after.
    const RefusalCounter refusals;
    for (const auto& c : cases) {
        // A new dialog for each case starts from valid defaults, so exactly one field can cause
        // the refusal.
        CGeneralOptionDialog dialog(GeneralOptions{});
        (dialog.*c.edit)()->setText(QString::fromLatin1(c.text));
        const int before = refusals.GetCount();
        dialog.accept();
        // Calling accept must leave the dialog unaccepted, with one more refusal whose text names
        // the range of the field at fault.
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(refusals.GetCount(), before + 1) << c.name;
        EXPECT_EQ(refusals.GetLastText(), c.message) << c.name;
        EXPECT_EQ(dialog.GetValues().maxUndo, GeneralOptions{}.maxUndo) << c.name;
    }

    CGeneralOptionDialog dialog(GeneralOptions{});
    // The length field starts disabled, yet the table above expects its 0 to be refused all the
    // same: the check does not depend on the box.
    EXPECT_FALSE(dialog.GetPolyLengthEdit()->isEnabled());
    dialog.GetPolyLengthBox()->setChecked(true);
    EXPECT_TRUE(dialog.GetPolyLengthEdit()->isEnabled());
}

// The new limit reaches the open document at once: undo and redo capacity both become 5, not just
// the stored option.
TEST_F(StructureDialogs, GeneralOptionsStoreAndResizeTheUndoRings) {
    WhenShown<CGeneralOptionDialog>([](CGeneralOptionDialog& dialog) {
        dialog.GetMaxUndoEdit()->setText(QStringLiteral("5"));
        dialog.GetTouchRadiusEdit()->setText(QStringLiteral("0.25"));
        dialog.accept();
    });
    m_router.Route(ID_GENERAL_OPTIONS);
    EXPECT_EQ(GetOptionManager().maxUndo, 5);
    // 0.25 is exact in binary, so the text converts without rounding.
    EXPECT_DOUBLE_EQ(GetOptionManager().touchRadius, 0.25);
    EXPECT_EQ(m_document->GetUndoBuffer().GetCapacity(), 5);
    EXPECT_EQ(m_document->GetRedoBuffer().GetCapacity(), 5);
}
