// Copy and paste through the system clipboard in the running program: the copy offers the
// own format, a metafile and a bitmap; a paste follows the pointer until a click places it.

#include "DocumentTestSupport.h"
#include "RunningAppFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "platform/CommandRouter.h"
#include "shapes/BitmapShape.h"
#include "shapes/LineShape.h"
#include "tools/CadToolManager.h"
#include "tools/SelectTool.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

class ClipboardTest : public RunningAppTest {
protected:
    CSelectTool* SelectTool() {
        EXPECT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
        return dynamic_cast<CSelectTool*>(GetCurrentTool());
    }
    int LayerShapeCount() {
        return Document()
            .GetCurrentSheet()
            ->GetShapeList(Document().GetCurrentLayer().Get())
            ->GetCount();
    }
    bool Enabled(int id) {
        plat::CommandUI ui;
        m_app->GetCommandRouter().UpdateUI(id, ui);
        return ui.IsEnabled();
    }

    // The selection tool outlives the program: it leaves no pending paste behind.
    void TearDown() override {
        if (m_app)
            if (CCadTool* tool = GetCurrentTool())
                tool->Cancel(m_app->GetDocument());
        RunningAppTest::TearDown();
    }

    MessageRecorder m_messages;
};

} // namespace

TEST_F(ClipboardTest, CopyOffersTheFormatsAndPasteIsPlacedByAClick) {
    CCadShape* line = AddLineShape({50, 100}, {70, 100});
    CSelectTool* tool = SelectTool();
    ASSERT_NE(tool, nullptr);
    CBrivelDoc& document = Document();
    tool->AddSelection(&document,
                       {document.GetCurrentPage().Get(), document.GetCurrentSheet().Get(),
                        document.GetCurrentLayer().Get(), line},
                       {0, 0});
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_COPY));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->data(kBrivelClipboardMime).startsWith("SELECT(\nLAYER(NAME(\"Layer1\")"));
    EXPECT_TRUE(data->hasFormat(kEnhMetafileMime));
    EXPECT_TRUE(data->hasImage());
    EXPECT_FALSE(data->hasFormat(kDibMime));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE));
    ASSERT_EQ(tool->GetPendingCount(), 1);
    // The copy follows the pointer and the click puts it down, one undo step.
    const QPoint target = ClientPoint({120, 60});
    QTest::mouseMove(View(), ClientPoint({100, 80}));
    QTest::mouseClick(View(), Qt::LeftButton, {}, target);
    ASSERT_EQ(LayerShapeCount(), 2);
    EXPECT_EQ(tool->GetPendingCount(), 0);
    EXPECT_EQ(tool->GetPickCount(), 1);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    EXPECT_EQ(LayerShapeCount(), 1);
}

TEST_F(ClipboardTest, TextAloneCannotBePastedAndTheOwnFormatWinsOverABitmap) {
    auto* text = new QMimeData;
    text->setText(QStringLiteral("line"));
    QGuiApplication::clipboard()->setMimeData(text);
    EXPECT_EQ(CanPaste(QGuiApplication::clipboard()->mimeData()), 0);
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE_INTO_LAYER));

    CCadShape* line = AddLineShape({50, 100}, {70, 100});
    CSelectTool* tool = SelectTool();
    ASSERT_NE(tool, nullptr);
    CBrivelDoc& document = Document();
    tool->AddSelection(&document,
                       {document.GetCurrentPage().Get(), document.GetCurrentSheet().Get(),
                        document.GetCurrentLayer().Get(), line},
                       {0, 0});
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_COPY));
    ASSERT_EQ(PasteFromMimeData(document, *QGuiApplication::clipboard()->mimeData(), 0), 1);
    ASSERT_EQ(tool->GetPendingCount(), 1);
    EXPECT_NE(dynamic_cast<CLineShape*>(tool->GetPendingShape(0)), nullptr);

    // A bitmap alone pastes as a bitmap shape; a BMP of a packed DIB keeps its pixel size.
    CSelectionClipboardData pictures;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    pictures.bitmap = image;
    std::unique_ptr<QMimeData> imageOnly(CreateSelectionMimeData(pictures));
    ASSERT_EQ(PasteFromMimeData(document, *imageOnly, 0), 1);
    ASSERT_NE(dynamic_cast<CBitmapShape*>(tool->GetPendingShape(0)), nullptr);

    CObjectPtr<CDib> dib(new CDib(5, 2, 24));
    dib->CreateSection();
    pictures.packedDib = dib->CopyToPacked();
    std::unique_ptr<QMimeData> withDib(CreateSelectionMimeData(pictures));
    ASSERT_EQ(PasteFromMimeData(document, *withDib, 0), 1);
    auto* bitmap = dynamic_cast<CBitmapShape*>(tool->GetPendingShape(0));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetDib()->GetWidth(), 5);
}

TEST_F(ClipboardTest, MalformedOwnFormatIsReportedAndPasteIntoLayerCreatesNoLayer) {
    auto* bad = new QMimeData;
    bad->setData(kBrivelClipboardMime, "SELECT(LAYER(5))");
    QGuiApplication::clipboard()->setMimeData(bad);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE));
    EXPECT_EQ(m_messages.Texts().size(), 1u);

    auto* other = new QMimeData;
    other->setData(kBrivelClipboardMime, "SELECT(\nLAYER(NAME(\"Elsewhere\")SHAPES(\n)\n)\n)");
    QGuiApplication::clipboard()->setMimeData(other);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE_INTO_LAYER));
    EXPECT_EQ(Document().GetCurrentPage()->FindLayerByName("Elsewhere"), nullptr);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE));
    EXPECT_NE(Document().GetCurrentPage()->FindLayerByName("Elsewhere"), nullptr);
}

// Any program can put the private format on the clipboard: a block that ends inside a string
// or a block is reported like any other malformed one, and the program goes on.
TEST_F(ClipboardTest, BlocksCutShortAreReportedAndThePasteGoesOn) {
    const QByteArray blocks[] = {
        QByteArray("\x01\"", 2),
        "SELECT(LAYER(NAME(\"Cut",
        "SELECT(LAYER(SHAPES(",
    };
    for (const QByteArray& block : blocks) {
        SCOPED_TRACE(block.toStdString());
        const size_t shown = m_messages.Texts().size();
        auto* data = new QMimeData;
        data->setData(kBrivelClipboardMime, block);
        QGuiApplication::clipboard()->setMimeData(data);
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE));
        EXPECT_EQ(m_messages.Texts().size(), shown + 1);
        EXPECT_EQ(LayerShapeCount(), 0);
    }
}
