// What the program writes or hands to another program is drawn as on paper, whatever the
// screen shows: in the running program, the bitmap and metafile exports and the pictures of a
// copy are the same with the black background off and on. And the transparent display of
// the other layers shows the same drawing on either background.

#include "DocumentTestSupport.h"
#include "RunningAppPluginFixture.h"

#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/ScreenViewProxy.h"
#include "core/ShapeCommands.h"
#include "core/UpdateHint.h"
#include "platform/InkedPixels.h"
#include "shapes/MultiTextShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/TextShape.h"
#include "tools/SelectTool.h"
#include "tools/ToolCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <string>

namespace {

// The pictures of one drawing that leave the program.
struct Pictures {
    std::string bitmapFile;
    std::string metafileFile;
    QImage copiedBitmap;
    QByteArray copiedMetafile;
};

class PaperPicturesGui : public RunningAppWithPlugins {
protected:
    PaperPicturesGui() : RunningAppWithPlugins({"Ostrel.so", "Harvel.so"}) {}

    CCadShape* AddToLayer(CCadShape& shape) const {
        const CShapeLocation location(Document().GetCurrentPage().Get(),
                                      Document().GetCurrentSheet().Get(),
                                      Document().GetCurrentLayer().Get(), nullptr);
        return Document().AddShape(location, &shape).m_shape.Get();
    }

    void AddText(CCadShape* text, const char* characters, double height, CFloatPoint at) {
        text->SetText(characters);
        text->DoCommand(&Document(), kCommandRefreshDisplayText, 0);
        text->SetFontHeight(height);
        dynamic_cast<CTextShapeBase&>(*text).SetTextPoint(at);
        AddToLayer(*text);
    }

    // Black, white and red lines, a black text, a multi-line text, and a square filled
    // transparently over the black line.
    void AddDrawing() {
        AddLineShape(kBlackLineFrom, {160, 200});
        AddLineShape({60, 190}, {160, 190})->SetLineColor(0xFFFFFF);
        AddLineShape({60, 180}, {160, 180})->SetLineColor(0x0000FF);
        AddText(CObjectPtr<CTextShape>(new CTextShape).Get(), "Plan 1:50", 5, {60, 170});
        AddText(CObjectPtr<CMultiTextShape>(new CMultiTextShape).Get(), "Kitchen\nW900\nD600", 3.5,
                {60, 140});
        CObjectPtr<CPolygonShape> square(new CPolygonShape);
        square->SetLoop(1);
        for (const CFloatPoint& p : {CFloatPoint(120, 185), CFloatPoint(150, 185),
                                     CFloatPoint(150, 205), CFloatPoint(120, 205)})
            square->AddVertex(p);
        const CObjectPtr<CFaceColor> face(new CFaceColor(uint32_t(0x00C0FF)));
        square->SetFaceColor(face.Get());
        square->SetFillMode(1);
        AddToLayer(*square);
    }

    // Saves the page as a bitmap and a metafile, and copies every shape.
    Pictures Take(const std::string& name) {
        Pictures pictures;
        const std::string bitmapPath = Root() + "/" + name + ".bmp";
        const std::string metafilePath = Root() + "/" + name + ".emf";
        SaveAs(bitmapPath);
        SaveAs(metafilePath);
        pictures.bitmapFile = ReadFile(bitmapPath);
        pictures.metafileFile = ReadFile(metafilePath);
        EXPECT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
        EXPECT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_SELECT_ALL));
        EXPECT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_COPY));
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) {
            pictures.copiedBitmap = qvariant_cast<QImage>(data->imageData());
            pictures.copiedMetafile = data->data(kEnhMetafileMime);
        }
        return pictures;
    }

    void SwitchBlackBackground(bool on) {
        QAction* entry = MenuEntry(ID_BLACK_BACKGROUND);
        ASSERT_NE(entry, nullptr);
        if (CDispColorManager::IsBlackBackground() != on)
            entry->trigger();
        ASSERT_EQ(CDispColorManager::IsBlackBackground(), on);
    }

    static constexpr CFloatPoint kBlackLineFrom{60, 200};
};

} // namespace

TEST_F(PaperPicturesGui, ExportsAndCopiesAreTheSameOnTheBlackBackground) {
    AddDrawing();
    const Pictures onWhite = Take("white");
    SwitchBlackBackground(true);
    const Pictures onBlack = Take("black");

    ASSERT_FALSE(onWhite.bitmapFile.empty());
    ASSERT_FALSE(onWhite.metafileFile.empty());
    ASSERT_FALSE(onWhite.copiedBitmap.isNull());
    ASSERT_FALSE(onWhite.copiedMetafile.isEmpty());
    EXPECT_TRUE(onBlack.bitmapFile == onWhite.bitmapFile);
    EXPECT_TRUE(onBlack.metafileFile == onWhite.metafileFile);
    EXPECT_TRUE(onBlack.copiedBitmap == onWhite.copiedBitmap);
    EXPECT_TRUE(onBlack.copiedMetafile == onWhite.copiedMetafile);

    // The same, and as on paper: the black line black on the white page.
    const QImage page = QImage::fromData(reinterpret_cast<const uchar*>(onBlack.bitmapFile.data()),
                                         static_cast<int>(onBlack.bitmapFile.size()), "BMP");
    ASSERT_FALSE(page.isNull());
    CScreenView view;
    view.FitPaperRect(page.size(), CFloatRect(0, Document().GetPaperExtent().y,
                                              Document().GetPaperExtent().x, 0));
    const QPoint onBlackLine = view.GetProxy()->PaperToLP({70, kBlackLineFrom.y});
    EXPECT_EQ(page.pixel(onBlackLine), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(0, 0), qRgb(255, 255, 255));
    int black = 0;
    const QImage copied = onBlack.copiedBitmap.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < copied.height(); ++y)
        for (int x = 0; x < copied.width(); ++x)
            black += copied.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(black, 100);
}

namespace {

class TransparentLayersGui : public RunningAppTest {
protected:
    // The view drawn anew and grabbed.
    QImage Shown() const {
        Document().UpdateAllViews(nullptr, HINT_REDRAW, {});
        QCoreApplication::processEvents();
        return View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void Trigger(int commandId) {
        QAction* entry = MenuEntry(commandId);
        ASSERT_NE(entry, nullptr) << commandId;
        entry->trigger();
    }
};

} // namespace

// A line on the current layer and one on another layer: with the other layers shown
// transparently, the view shows both as it does without, on either background.
TEST_F(TransparentLayersGui, TheTransparentDisplayShowsTheDrawingOnEitherBackground) {
    const CFloatPoint onCurrent{200, 150};
    const CFloatPoint onOther{200, 120};
    AddLineShape({150, onCurrent.y}, {250, onCurrent.y});
    const CObjectPtr<CCadLayer> current = Document().GetCurrentLayer();
    CObjectPtr<CCadLayer> other;
    ASSERT_TRUE(Document().AddLayer(other, nullptr, "other", kDefaultLayerFlag));
    AddLineShape({150, onOther.y}, {250, onOther.y});
    Document().SetCurrentLayer(current.Get(), ViewNotify::Yes);
    ASSERT_EQ(CCadTool::GetOtherLayerMode() & kOtherLayerDisplayMask, OTHERLAYER_NORMAL);

    for (const bool black : {false, true}) {
        SCOPED_TRACE(black ? "on black" : "on white");
        if (CDispColorManager::IsBlackBackground() != black)
            Trigger(ID_BLACK_BACKGROUND);
        ASSERT_EQ(CDispColorManager::IsBlackBackground(), black);
        const QImage normal = Shown();
        Trigger(ID_OTHER_LAYERS_TRANSPARENT);
        ASSERT_EQ(CCadTool::GetOtherLayerMode() & kOtherLayerDisplayMask, OTHERLAYER_TRANSPARENT);
        const QImage transparent = Shown();
        Trigger(ID_OTHER_LAYERS_TRANSPARENT);
        ASSERT_EQ(CCadTool::GetOtherLayerMode() & kOtherLayerDisplayMask, OTHERLAYER_NORMAL);

        const QRgb ink = black ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        for (const CFloatPoint& at : {onCurrent, onOther}) {
            EXPECT_EQ(normal.pixel(ClientPoint(at)), ink);
            EXPECT_EQ(transparent.pixel(ClientPoint(at)), ink) << at.y;
        }
        EXPECT_TRUE(transparent == normal);
    }
}
