// Copy and paste through the system clipboard in the running program: the copy offers the
// own format, a metafile and a bitmap; a paste follows the pointer until a click places it.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PasteFormatDialog.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/CommandRouter.h"
#include "platform/DcTypes.h"
#include "shapes/BitmapShape.h"
#include "shapes/LineShape.h"
#include "shapes/tests/BmpFixtures.h"
#include "tools/CadToolManager.h"
#include "tools/SelectTool.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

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

    // A line in the drawing, selected and copied by the selection tool, which it answers;
    // null when there is none.
    CSelectTool* CopyALine() {
        CCadShape* line = AddLineShape({50, 100}, {70, 100});
        CSelectTool* tool = SelectTool();
        if (!tool)
            return nullptr;
        CBrivelDoc& document = Document();
        tool->AddSelection(&document,
                           {document.GetCurrentPage().Get(), document.GetCurrentSheet().Get(),
                            document.GetCurrentLayer().Get(), line},
                           {0, 0});
        EXPECT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_COPY));
        return tool;
    }

    MessageRecorder m_messages;
};

} // namespace

TEST_F(ClipboardTest, CopyOffersTheFormatsAndPasteIsPlacedByAClick) {
    CSelectTool* tool = CopyALine();
    ASSERT_NE(tool, nullptr);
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
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE_SPECIAL));

    CSelectTool* tool = CopyALine();
    ASSERT_NE(tool, nullptr);
    CBrivelDoc& document = Document();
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

// A BMP on the clipboard that cannot be read is reported with the bitmap reader's message,
// unless the clipboard holds the image in another form, which is pasted instead.
TEST_F(ClipboardTest, ABitmapThatCannotBeReadIsReportedWhy) {
    CSelectionClipboardData pictures;
    CObjectPtr<CDib> dib(new CDib(5, 2, 24));
    dib->CreateSection();
    pictures.packedDib = dib->CopyToPacked();
    const QByteArray valid =
        std::unique_ptr<QMimeData>(CreateSelectionMimeData(pictures))->data(kDibMime);
    QByteArray notBmp = valid;
    notBmp[0] = 'X';
    struct Case {
        const char* what;
        QByteArray bmp;
        const char* message;
    };
    const Case cases[] = {
        {"shorter than the file header", valid.left(10), "read error 1"},
        {"cut short", valid.left(valid.size() - 3), "Read error 1"},
        {"not a bitmap file", notBmp, "Invalid bitmap file"},
    };
    CSelectTool* tool = SelectTool();
    ASSERT_NE(tool, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = m_messages.Texts().size();
        auto* data = new QMimeData;
        data->setData(kDibMime, c.bmp);
        QGuiApplication::clipboard()->setMimeData(data);
        ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE));
        ASSERT_EQ(m_messages.Texts().size(), shown + 1);
        EXPECT_EQ(m_messages.Texts().back().section('\n', 0, 0), c.message);
        EXPECT_EQ(tool->GetPendingCount(), 0);
    }

    auto* withImage = new QMimeData;
    withImage->setData(kDibMime, notBmp);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    withImage->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(withImage);
    const size_t shown = m_messages.Texts().size();
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE));
    EXPECT_EQ(m_messages.Texts().size(), shown);
    ASSERT_EQ(tool->GetPendingCount(), 1);
    EXPECT_NE(dynamic_cast<CBitmapShape*>(tool->GetPendingShape(0)), nullptr);
}

namespace {

// A picture file of 300 x 150 pixels at 300 dots per inch in a format Qt writes.
QByteArray PictureFile300Dpi(const char* format) {
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    image.setDotsPerMeterX(k300DpiPerMetre);
    image.setDotsPerMeterY(k300DpiPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// A 300 x 150 BMP whose rows are run-length encoded: each row index 3 at 8 bits, 4 and 3 in
// turn at 4 bits.
QByteArray RunLengthBmp300Dpi(int bitCount) {
    std::vector<std::uint8_t> encoded;
    for (int row = 0; row < 150; ++row)
        encoded.insert(encoded.end(), {200, 0x43, 100, 0x43, 0, 0});
    encoded.insert(encoded.end(), {0, 1});
    const std::string file = RunLengthBmp(300, 150, bitCount, encoded, k300DpiPerMetre);
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}

} // namespace

// A BMP, PNG or JPEG from another program comes in at the resolution it states, a BMP that
// states none at the screen's; a compressed BMP keeps its depth.
TEST_F(ClipboardTest, PicturesComeInAtTheSizeTheirResolutionGives) {
    const CObjectPtr<CDib> plain(new CDib(300, 150, 24));
    plain->CreateSection();
    const std::string plainBmp =
        WrittenBytes([&](plat::Archive& archive) { plain->WriteBmp(archive); });
    struct Case {
        const char* name;
        const char* mime;
        QByteArray file;
        double width;
        int bitCount;
    };
    const double at300Dpi = 300 * 25.4 / 300;
    const double atScreen = 300 * 25.4 / plat::kScreenDpi;
    const Case cases[] = {
        {"PNG at 300 dpi", "image/png", PictureFile300Dpi("PNG"), at300Dpi, 24},
        {"JPEG at 300 dpi", "image/jpeg", PictureFile300Dpi("JPEG"), at300Dpi, 24},
        {"RLE8 BMP at 300 dpi", kDibMime, RunLengthBmp300Dpi(8), at300Dpi, 8},
        {"RLE4 BMP at 300 dpi", kDibMime, RunLengthBmp300Dpi(4), at300Dpi, 4},
        {"BMP without a resolution", kDibMime, QByteArray::fromStdString(plainBmp), atScreen, 24},
    };
    CSelectTool* tool = SelectTool();
    ASSERT_NE(tool, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* data = new QMimeData;
        data->setData(c.mime, c.file);
        // A desktop clipboard also offers a picture file as an image.
        if (c.mime != std::string(kDibMime))
            data->setImageData(QImage::fromData(c.file));
        QGuiApplication::clipboard()->setMimeData(data);
        ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE));
        EXPECT_TRUE(m_messages.Texts().empty());
        ASSERT_EQ(tool->GetPendingCount(), 1);
        auto* bitmap = dynamic_cast<CBitmapShape*>(tool->GetPendingShape(0));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_NEAR(std::abs(bitmap->GetData().width), c.width, 0.01);
        EXPECT_NEAR(std::abs(bitmap->GetData().height), c.width / 2, 0.01);
        const CObjectPtr<CDib> dib = bitmap->GetDib();
        EXPECT_EQ(dib->GetBitCount(), c.bitCount);
        if (c.bitCount == 4)
            EXPECT_EQ(dib->GetPixelColor(1, 0), 0x303030u);
        else if (c.bitCount == 8)
            EXPECT_EQ(dib->GetPixelColor(299, 149), 0x434343u);
        tool->Cancel(m_app->GetDocument());
    }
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

// Paste special lists the formats the clipboard holds, the own one first, and pastes the
// chosen one; a malformed own format is reported like a plain paste's.
TEST_F(ClipboardTest, PasteSpecialPastesTheChosenFormat) {
    CSelectTool* tool = CopyALine();
    ASSERT_NE(tool, nullptr);
    CBrivelDoc& document = Document();
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE_SPECIAL));

    struct Case {
        int row;
        bool bitmap;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.row);
        QStringList listed;
        WhenShown<CPasteFormatDialog>([&listed, c](CPasteFormatDialog& dialog) {
            for (int i = 0; i < dialog.GetList()->count(); ++i)
                listed << dialog.GetList()->item(i)->text();
            dialog.GetList()->setCurrentRow(c.row);
            dialog.accept();
        });
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE_SPECIAL));
        EXPECT_EQ(listed,
                  (QStringList{QStringLiteral("Brivel図形"), QStringLiteral("ビットマップ")}));
        ASSERT_EQ(tool->GetPendingCount(), 1);
        EXPECT_EQ(dynamic_cast<CBitmapShape*>(tool->GetPendingShape(0)) != nullptr, c.bitmap);
        EXPECT_EQ(dynamic_cast<CLineShape*>(tool->GetPendingShape(0)) != nullptr, !c.bitmap);
        tool->Cancel(&document);
    }

    auto* bad = new QMimeData;
    bad->setData(kBrivelClipboardMime, "SELECT(LAYER(5))");
    QGuiApplication::clipboard()->setMimeData(bad);
    WhenShown<CPasteFormatDialog>([](CPasteFormatDialog& dialog) { dialog.accept(); });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE_SPECIAL));
    EXPECT_EQ(m_messages.Texts().size(), 1u);
}
