// Texts on the running program as the user sees them and as they leave it. 太字 is bold on
// screen and in the bitmap export as on paper, and the metafile's text record carries it; what
// a text inks lies inside what it repaints, so an edit or a move leaves the view as a full
// repaint draws it, for every kind of text, angle and alignment; a vertical text reaches the
// metafile as text records that stand as the view stands it.

#include "DialogTestSupport.h"
#include "MetafileViewSupport.h"
#include "RunningAppPluginFixture.h"

#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "core/ShapeCommands.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/LogFont.h"
#include "platform/TextCodec.h"
#include "shapes/MultiTextShape.h"
#include "shapes/TextShape.h"
#include "tests/MetafilePlayers.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolClipboard.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>

namespace {

// The paper point the tests place their texts at, shown in the middle of the view.
constexpr CFloatPoint kPlace{120, 150};
constexpr double kEditZoom = 2.2;

std::vector<std::uint8_t> FileBytes(const QString& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// How dark the pixels of image inside rect are, summed: 0 white to 1 black each.
double Darkness(const QImage& image, const QRect& rect) {
    double sum = 0;
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += 1 - qGray(image.pixel(x, y)) / 255.0;
    return sum;
}

class TextInkGui : public RunningAppWithPlugins {
protected:
    TextInkGui() : RunningAppWithPlugins({"Ostrel.so", "Harvel.so"}) {}

    CCadShape* Add(CCadShape* shape) const {
        shape->DoCommand(&Document(), kCommandRefreshDisplayText, 0);
        const CShapeLocation location(Document().GetCurrentPage().Get(),
                                      Document().GetCurrentSheet().Get(),
                                      Document().GetCurrentLayer().Get(), nullptr);
        return Document().AddShape(location, shape).m_shape.Get();
    }

    // A black single-line text in the default face.
    static CObjectPtr<CCadShape> Text(const char* utf8, double height, CFloatPoint at,
                                      double angle = 0, int style = 0) {
        CObjectPtr<CTextShape> text(new CTextShape);
        text->SetText(plat::Utf8ToCp932(utf8).c_str());
        text->SetFontHeight(height);
        text->SetTextPoint(at);
        text->SetTextAngle(angle);
        text->SetTextStyle(style);
        return CObjectPtr<CCadShape>(text.Get());
    }

    // A shape read from its block in the drawing file's form.
    CObjectPtr<CCadShape> Read(const char* block) const {
        TextSource source(block);
        source.lexer.NextToken(source.archive);
        return ReadShapeObject(&Document(), source.archive, source.lexer);
    }

    // The view's rectangle of client pixels the shape's drawing rectangle covers.
    QRect ClientRect(const CCadShape& shape) const {
        const CFloatRect box = shape.GetDrawRect(&Document());
        return QRect(ClientPoint({box.left, box.top}), ClientPoint({box.right, box.bottom}))
            .normalized();
    }

    // Shows the paper point in the middle of the view at the zoom, everything drawn.
    void ShowAt(const CFloatPoint& place, double zoom) const {
        View()->ZoomAt(place + View()->GetHalfPaperOffset(), zoom, ZoomMode::Absolute);
        View()->UpdateWindow();
    }

    // What the view shows after its own updates is what a repaint of the whole view draws.
    void ExpectRepainted(const char* when) const {
        const QRect differing = DifferenceFromRepaint();
        EXPECT_TRUE(differing.isEmpty())
            << when << ", differing in " << differing.x() << ", " << differing.y() << " "
            << differing.width() << " x " << differing.height();
    }
    // The box of the pixels that differ between the view as updated and as repainted whole,
    // empty when none do.
    QRect DifferenceFromRepaint() const {
        QCoreApplication::processEvents();
        View()->UpdateWindow();
        const QImage shown = View()->GetBackBuffer().copy();
        View()->InvalidateAll();
        View()->UpdateWindow();
        const QImage& repainted = View()->GetBackBuffer();
        QRect differing;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != repainted.pixel(x, y))
                    differing |= QRect(x, y, 1, 1);
        return differing;
    }

    // A client pixel that the shape inks dark, nearest the middle of its drawing rectangle: one
    // that is dark in the view and was not in background, the view without the shape.
    QPoint InkedPoint(const CCadShape& shape, const QImage& background) const {
        const QImage& view = View()->GetBackBuffer();
        const QRect area = ClientRect(shape) & view.rect();
        QPoint best = area.center();
        int bestScore = INT_MAX;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(view.pixel(x, y)) > 60 || view.pixel(x, y) == background.pixel(x, y))
                    continue;
                const int score = (QPoint(x, y) - area.center()).manhattanLength();
                if (score < bestScore) {
                    bestScore = score;
                    best = {x, y};
                }
            }
        return best;
    }

    // The shape added to the drawing and the whole view drawn anew, as after opening a file.
    CCadShape* AddShown(CCadShape* shape) const {
        CCadShape* added = Add(shape);
        View()->InvalidateAll();
        View()->UpdateWindow();
        return added;
    }

    CSelectTool* SelectTool() const { return dynamic_cast<CSelectTool*>(GetCurrentTool()); }
};

// The text of whichever text dialog opens becomes text, and the dialog is accepted.
void EnterText(QDialog& dialog, const QString& text) {
    if (auto* own = dialog.findChild<QCheckBox*>(QStringLiteral("1063")))
        own->setChecked(true);
    QWidget* field = dialog.findChild<QWidget*>(QStringLiteral("1008"));
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(text);
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(field))
        lines->setPlainText(text);
    else
        ADD_FAILURE() << "no text field in " << dialog.windowTitle().toStdString();
    dialog.accept();
}

} // namespace

// 太字 in the default face, which has no bold style of its own: more ink than the regular text
// on the screen and in the bitmap export, picked where it inks, and a text record of weight
// 700 in the metafile.
TEST_F(TextInkGui, BoldTextsAreBoldOnScreenInTheBitmapAndInTheMetafile) {
    const char* text = "太字 Bold 123";
    const CFloatPoint regularAt{60, 200};
    const CFloatPoint boldAt{60, 180};
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
    ShowAt({80, 190}, 1.0);
    const QImage background = View()->GetBackBuffer().copy();
    CCadShape* regular = AddShown(Text(text, 5, regularAt).Get());
    CCadShape* bold = AddShown(Text(text, 5, boldAt, 0, kTextStyleBold).Get());

    const QImage& screen = View()->GetBackBuffer();
    const double regularInk = Darkness(screen, ClientRect(*regular));
    const double boldInk = Darkness(screen, ClientRect(*bold));
    EXPECT_GT(boldInk, regularInk * 1.1) << "screen";

    QTemporaryDir folder;
    const QString bitmap = folder.filePath(QStringLiteral("page.bmp"));
    SaveAs(bitmap.toStdString());
    const QImage page(bitmap);
    ASSERT_FALSE(page.isNull());
    // The page at its true size, 96 pixels per inch, the paper's top-left at pixel (0, 0).
    const double perMm = 96 / 25.4;
    const double paperTop = Document().GetPaperExtent().y;
    const auto pageRect = [&](const CCadShape& shape) {
        const CFloatRect box = shape.GetDrawRect(&Document());
        return QRect(QPoint(int(box.left * perMm), int((paperTop - box.top) * perMm)),
                     QPoint(int(box.right * perMm) + 1, int((paperTop - box.bottom) * perMm) + 1));
    };
    const double regularOnPage = Darkness(page, pageRect(*regular));
    EXPECT_GT(regularOnPage, 0);
    EXPECT_GT(Darkness(page, pageRect(*bold)), regularOnPage * 1.1) << "bitmap";

    // A click where the bold text inks picks it.
    CSelectTool* tool = SelectTool();
    ASSERT_NE(tool, nullptr);
    ShowAt({80, 190}, 1.0);
    QTest::mouseClick(View(), Qt::LeftButton, {}, InkedPoint(*bold, background));
    ASSERT_EQ(tool->GetPickCount(), 1);
    EXPECT_EQ(tool->GetPickShape(0), bold);

    const QString metafile = folder.filePath(QStringLiteral("page.emf"));
    SaveAs(metafile.toStdString());
    const std::vector<std::uint8_t> bytes = FileBytes(metafile);
    const std::vector<emf_test::Record> records = emf_test::SplitRecords(bytes);
    std::vector<int> weights;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].type == emf_test::kExtTextOutW)
            if (const emf_test::Record* font = emf_test::SelectedFont(records, i))
                weights.push_back(font->Int(28));
    std::sort(weights.begin(), weights.end());
    EXPECT_EQ(weights, (std::vector<int>{0, plat::FW_BOLD}));
}

// At 220 %, a text edited longer through its dialog and then dragged elsewhere leaves the view
// as a repaint of the whole view draws it: nothing of it cut, nothing of it left behind.
TEST_F(TextInkGui, AfterAnEditAndAMoveTheViewIsAFullRepaint) {
    const char* longer = "クローゼット W900 D600 H2400 折戸";
    const auto multiText = [](int style, double angle) {
        CObjectPtr<CMultiTextShape> text(new CMultiTextShape);
        text->SetText(plat::Utf8ToCp932("クローゼット W900\n折戸").c_str());
        text->SetFontHeight(4);
        text->SetTextPoint(kPlace);
        text->SetWidth(20);
        text->SetHeight(6);
        text->SetTextAngle(angle);
        text->SetTextStyle(style);
        return CObjectPtr<CCadShape>(text.Get());
    };
    const auto base = [](int h, int v) {
        return (h << kTextStyleHorzBaseShift) | (v << kTextStyleVertBaseShift);
    };
    const auto align = [](int h, int v) {
        return (h << kTextStyleHorzAlignShift) | (v << kTextStyleVertAlignShift);
    };
    const struct Case {
        const char* name;
        std::function<CObjectPtr<CCadShape>()> make;
    } cases[] = {
        {"text, 2.5 mm", [&] { return Text("クローゼット W900", 2.5, kPlace); }},
        {"text, 4 mm", [&] { return Text("クローゼット W900", 4, kPlace); }},
        {"text, centre, 30 degrees, bold",
         [&] { return Text("クローゼット W900", 4, kPlace, 30, base(1, 1) | kTextStyleBold); }},
        {"text, right bottom, 90 degrees, italic",
         [&] { return Text("クローゼット W900", 4, kPlace, 90, base(2, 2) | kTextStyleItalic); }},
        {"text, vertical, bold italic",
         [&] {
             return Text("クローゼット W900", 4, kPlace, 0,
                         kTextStyleVertical | kTextStyleBold | kTextStyleItalic);
         }},
        {"text, 200 degrees, framed",
         [&] { return Text("クローゼット W900", 4, kPlace, 200, base(1, 2) | kTextStyleFrame); }},
        {"multi-line text", [&] { return multiText(0, 0); }},
        {"multi-line text, centred, 45 degrees, bold",
         [&] { return multiText(align(1, 1) | kTextStyleBold, 45); }},
        {"multi-line text, vertical, right bottom",
         [&] { return multiText(align(2, 2) | kTextStyleVertical, 0); }},
        {"linear dimension, bold",
         [&] {
             return Read("SIZE(PARAM(P0(110,150)P1(130,150)V0(0,1)LEG0(5)LEG1(5)TEXTPOS(0.5)"
                         "FLAG(1))ATTR(LC(0)TC(0)TS(2)SIZESTYLE(LINEGAP(1)LINEJUT(2)LINEDROP(2)"
                         "TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(4)SA(ID(1)SIZE(1.5))EA(ID(1)"
                         "SIZE(1.5)))FORMATSTYLE(ROUND(0.1)FLAG(0)))TEXT(SRC(\"W900\")))");
         }},
        {"label",
         [&] {
             return Read("LABEL(PARAM(VERTEX(V(110,140)V(120,150))FLAG(1)TEXTPOINT(120,150))"
                         "ATTR(TC(0)TA(0)TS(1)LC(0)LABELSTYLE(FONTNAME(\"\")FONTHEIGHT(4)"
                         "ARROW(ID(1)SIZE(1.5))))TEXT(SRC(\"W900\")))");
         }},
        {"balloon",
         [&] {
             return Read("BALLOON(PARAM(VERTEX(V(110,140)V(120,150)))ATTR(TC(0)TS(0)LC(0)"
                         "BALLOONSTYLE(FONTNAME(\"\")FONTHEIGHT(4)ARROW(ID(1)SIZE(1.5))))"
                         "TEXT(SRC(\"7\")))");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CCadTool::SetSnapMode(0);
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
        ShowAt(kPlace, kEditZoom);
        const QImage background = View()->GetBackBuffer().copy();
        const CObjectPtr<CCadShape> made = c.make();
        ASSERT_TRUE(made);
        CCadShape* shape = AddShown(made.Get());

        // A double click on it opens its dialog, which takes the longer text.
        const QPoint on = InkedPoint(*shape, background);
        bool edited = false;
        WhenShown<QDialog>([&](QDialog& dialog) {
            edited = true;
            EnterText(dialog, QString::fromUtf8(longer));
        });
        QTest::mouseClick(View(), Qt::LeftButton, {}, on);
        QTest::mouseDClick(View(), Qt::LeftButton, {}, on);
        QTest::mouseRelease(View(), Qt::LeftButton, {}, on);
        ASSERT_TRUE(edited);
        const std::vector<CCadShape*> shapes = LayerShapes();
        ASSERT_EQ(shapes.size(), 1u);
        ASSERT_NE(shapes[0], shape);
        shape = shapes[0];
        ExpectRepainted("after the edit");

        // Let go, then dragged 30 pixels right and 20 down from where it inks, in steps.
        QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(SelectTool()->GetPickCount(), 0);
        View()->UpdateWindow();
        const QPoint from = InkedPoint(*shape, background);
        QTest::mouseClick(View(), Qt::LeftButton, {}, from);
        ASSERT_EQ(SelectTool()->GetPickCount(), 1);
        const QPoint to = from + QPoint(30, 20);
        QTest::mousePress(View(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 3; ++step)
            QTest::mouseMove(View(), from + (to - from) * step / 3);
        QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
        ASSERT_EQ(LayerShapes().size(), 1u);
        ExpectRepainted("after the move");
    }
}

// A vertical text stays text in the metafile, standing as the view stands it in players that
// know no vertical faces: each of its upright characters a text record in the drawing's face
// (no "@"), turned with the text alone; played back from the file alone, it inks where the view
// inks it.
TEST_F(TextInkGui, AVerticalTextIsTextRecordsThatStandAsInTheView) {
    const char* text = "押入れ収納";
    CCadShape* shape = Add(Text(text, 5, {100, 200}, 0, kTextStyleVertical).Get());
    ASSERT_NE(dynamic_cast<CTextShape*>(shape), nullptr);
    QTemporaryDir folder;
    const QString metafile = folder.filePath(QStringLiteral("vertical.emf"));
    SaveAs(metafile.toStdString());
    const std::vector<std::uint8_t> bytes = FileBytes(metafile);
    const std::vector<emf_test::Record> records = emf_test::SplitRecords(bytes);
    emf_test::ExpectWellFormed(bytes, records);
    EXPECT_TRUE(emf_test::OfType(records, emf_test::kPolyPolygon).empty()) << "no outlines";
    const std::vector<const emf_test::Record*> texts =
        emf_test::OfType(records, emf_test::kExtTextOutW);
    const QString characters = QString::fromUtf8(text);
    ASSERT_EQ(texts.size(), size_t(characters.size()));
    QRect recorded;
    for (size_t i = 0; i < texts.size(); ++i) {
        const emf_test::Record& record = *texts[i];
        EXPECT_EQ(emf_test::TextString(record), characters.mid(qsizetype(i), 1).toStdU16String());
        const emf_test::Record* font =
            emf_test::SelectedFont(records, size_t(&record - records.data()));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(emf_test::FontFace(*font), u"ＭＳ ゴシック");
        EXPECT_EQ(font->Int(20), 0) << "escapement";
        EXPECT_EQ(font->Int(24), 0) << "orientation";
        EXPECT_EQ(font->bytes[35], plat::SHIFTJIS_CHARSET);
        recorded |= RecordBounds(record);
    }
    MetafileView exportView(Document());

    // Played from the records alone it inks the box the view inks, a column of characters.
    const QRect around = recorded.adjusted(-20, -20, 20, 20);
    const QRect fromFile = InkedBox(MetafileView::Played(records, around));
    const QRect inView = InkedBox(exportView.Viewed(around));
    ASSERT_FALSE(inView.isEmpty());
    ASSERT_FALSE(fromFile.isEmpty());
    EXPECT_GT(fromFile.height(), 3 * fromFile.width());
    const int tolerance = 2 + inView.width() / 10;
    EXPECT_NEAR(fromFile.left(), inView.left(), tolerance);
    EXPECT_NEAR(fromFile.right(), inView.right(), tolerance);
    EXPECT_NEAR(fromFile.top(), inView.top(), tolerance);
    EXPECT_NEAR(fromFile.bottom(), inView.bottom(), tolerance);
}

// Vertical texts stand in Inkscape as in the bitmap export and stay text: upright characters
// (kanji, kana, double-byte symbols), characters whose vertical form is turned (the long-vowel
// mark, brackets, the wave, the arrow), characters that lie along the line (Latin letters,
// digits) and 、 in the upper right of its cell each ink their cell where the bitmap inks it.
// The clipboard's picture of the selection plays as the clipboard's bitmap shows it.
TEST_F(TextInkGui, VerticalTextsStandInInkscapeAsInTheBitmap) {
    BRIVEL_SKIP_WITHOUT_INKSCAPE();
    const char* texts[] = {"縦書き図面", "ー（）～→", "ABC12", "寸法、±○"};
    std::vector<CCadShape*> shapes;
    for (size_t i = 0; i < std::size(texts); ++i)
        shapes.push_back(
            Add(Text(texts[i], 8, {40 + 20.0 * double(i), 200}, 0, kTextStyleVertical).Get()));
    QTemporaryDir folder;
    const QString bitmapFile = folder.filePath(QStringLiteral("vertical.bmp"));
    const QString metafileFile = folder.filePath(QStringLiteral("vertical.emf"));
    SaveAs(bitmapFile.toStdString());
    SaveAs(metafileFile.toStdString());
    const QImage bitmap = QImage(bitmapFile).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(bitmap.isNull());
    const std::vector<std::uint8_t> metafile = FileBytes(metafileFile);
    const std::vector<emf_test::Record> records = emf_test::SplitRecords(metafile);
    EXPECT_TRUE(emf_test::OfType(records, emf_test::kPolyPolygon).empty()) << "no outlines";
    EXPECT_GE(emf_test::OfType(records, emf_test::kExtTextOutW).size(), std::size(texts));

    const QImage played = emf_play::PlayInInkscape(metafile, bitmap.size());
    ASSERT_FALSE(played.isNull());
    // Inkscape sets the Latin letters of the drawing's face in another font than the program
    // (and a wave or a bracket a little otherwise): a few pixels of each text differ; a
    // character turned the wrong way differs in most of its strokes.
    constexpr int kGlyphReach = 3;
    constexpr int kUnlikeGlyphsShare = 10;
    const emf_play::InkCounts drawnInk(bitmap);
    const CFloatPoint extent = Document().GetPaperExtent();
    const double perMm = bitmap.width() / extent.x;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const CFloatRect box = shapes[i]->GetBoundRect(&Document());
        const QRect pixels(QPoint(int(box.left * perMm), int((extent.y - box.top) * perMm)),
                           QPoint(int(box.right * perMm), int((extent.y - box.bottom) * perMm)));
        const QRect area = pixels.adjusted(-4, -4, 4, 4);
        emf_play::ExpectSameInk(played, bitmap, area, texts[i], kGlyphReach,
                                drawnInk.In(area) / kUnlikeGlyphsShare);
    }

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_SELECT_ALL));
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_COPY));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QImage copied =
        qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
    const QByteArray copiedMetafile = data->data(kEnhMetafileMime);
    ASSERT_FALSE(copied.isNull());
    const QImage playedCopy = emf_play::PlayInInkscape(
        std::span(reinterpret_cast<const std::uint8_t*>(copiedMetafile.constData()),
                  size_t(copiedMetafile.size())),
        copied.size());
    ASSERT_FALSE(playedCopy.isNull());
    emf_play::ExpectSameInk(playedCopy, copied, copied.rect(), "copied", kGlyphReach,
                            emf_play::InkCounts(copied).In(copied.rect()) / kUnlikeGlyphsShare);
}
