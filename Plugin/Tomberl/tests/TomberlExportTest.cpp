// The SXF export through the plug-in as built: drawings made through the CC_* interface are
// written, read back with our SXF library and imported again.

#include "TomberlExportSupport.h"

namespace {

using namespace tomberl_export;

// Each shape goes in with values whose file form can be worked out by hand. The file is read
// directly and not imported, so an error in the import can't hide one in the export. ReadBack::All
// keeps file order, which is why lines[0] to lines[2] can be matched to the order of drawing.
TEST_F(TomberlExportTest, ShapesBecomeFeaturesWithTheirCodes) {
    Line({0, 0}, {10, 0}, 0x000000);                               // black: code 8
    Line({0, 5}, {10, 5}, 0xFFFFFF);                               // white: code 1
    // The fields are centre, radius, flatness and angle. The second radius in the file is radius
    // times flatness, 10 * 0.5 = 5, and the angle 370 is expected back within one turn, as 10.
    Add(Make(kTypeCircle, EllipseRecord{{50, 50}, 10, 0.5, 370})); // an ellipse turned 10 deg
    // A circular arc whose ellipse is itself turned by 30 degrees. The arc feature is expected
    // with the turn added to both ends: 10 + 30 = 40 and 100 + 30 = 130.
    ArcShapeData arc{{{20, 20}, 5, 1, 30}, 10, 100, 0};
    Add(Make(kTypeArc, arc));
    CCadObject* triangle = VertexArray({{0, 0}, {10, 0}, {5, 5}});
    Add(Make(kTypePolygon, VertexShapeData{triangle, 1}));
    // Gives up only the test's own reference. The export below still reads the three points
    // through the polygon.
    CC_ReleaseObject(triangle);
    CCadObject* mark = Add(Make(kTypeMark, MarkShapeData{{3, 4}, 30}));
    // The style holds the mark's code and radius. A radius of 1.25 is scale 1 in the file, so 2.5
    // gives the scale 2 checked below, and host code 1 becomes marker code 7.
    SetStyle(mark, PROP_MARK_STYLE, kTypeMarkStyle, MarkStyleData{1, 2.5});
    CCadObject* wide = Line({0, 9}, {9, 9});
    Set(wide, PROP_LINE_WIDTH, PropValue::FromDouble(0.3));

    ReadBack file = ReadBackFile(ExportAndName("codes.sfc"));
    // The sheet's shapes sit in one sub-figure, which the sheet assembly then places. That is also
    // why sheetMembers holds a single entry at the end of this test.
    ASSERT_EQ(file.figures.size(), 1u);
    EXPECT_EQ(file.tables[3].size(), 0u) << "black and white are predefined colours";
    // The further widths follow the nine standard ones in ascending order.
    const auto& widths = file.tables[6];
    // Stops the test here if there is no tenth row, since the loop below starts at index 9, just
    // past the standard widths.
    ASSERT_GE(widths.size(), 10u);
    // Stays 0 if no row holds 0.3, so the later check for at least 10 fails instead of comparing
    // against a code that was never found.
    int wideCode = 0;
    // Width codes count from 1 and the vector from 0, so the row at index 9 has code 10.
    for (size_t i = 9; i < widths.size(); ++i)
        if (std::get<sxf::LineWidthRecord>(widths[i]).width == 0.3)
            wideCode = static_cast<int>(i) + 1;
    const auto lines = file.All<sxf::LineFeature>();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].attr.colour, 8);
    EXPECT_EQ(lines[1].attr.colour, 1);
    EXPECT_GE(wideCode, 10);
    EXPECT_EQ(lines[2].attr.lineWidth, wideCode);
    const auto ellipses = file.All<sxf::EllipseFeature>();
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_DOUBLE_EQ(ellipses[0].radiusX, 10);
    EXPECT_DOUBLE_EQ(ellipses[0].radiusY, 5);
    EXPECT_NEAR(ellipses[0].rotation, 10, 1e-9);
    const auto arcs = file.All<sxf::ArcFeature>();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0].startAngle, 40, 1e-9);
    EXPECT_NEAR(arcs[0].endAngle, 130, 1e-9);
    const auto polylines = file.All<sxf::PolylineFeature>();
    ASSERT_EQ(polylines.size(), 1u);
    // The triangle has three vertices but is written with four points. The polyline is closed by
    // repeating its first point, as the next two checks show.
    ASSERT_EQ(polylines[0].points.count, 4);
    EXPECT_EQ(polylines[0].points.x[3], polylines[0].points.x[0]);
    EXPECT_EQ(polylines[0].points.y[3], polylines[0].points.y[0]);
    const auto marks = file.All<sxf::PointMarkerFeature>();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_DOUBLE_EQ(marks[0].scale, 2);
    EXPECT_EQ(marks[0].code, 7);
    ASSERT_EQ(file.sheets.size(), 1u);
    ASSERT_EQ(file.sheetMembers.size(), 1u);
}

// SXF black (colour 1, or the user colour 0, 0, 0) comes in as black, as SXF white (colour 8,
// or the user colour 255, 255, 255) does, so that every line is seen on paper and on either
// background; black and white shapes are written as SXF white and black, as before.
TEST_F(TomberlExportTest, SxfBlackAndWhiteComeInAsBlackAndGoOutAsBefore) {
    std::vector<sxf::FeatureRecord> features;
    // Codes 1 and 8 are predefined. 17 and 18 are the first two codes after the 16 predefined
    // colours and refer to the user colours added through the writer below.
    for (int colour : {1, 8, 17, 18}) {
        sxf::LineFeature line;
        // Only the second value, the colour, changes from line to line.
        line.attr = {1, colour, 1, 1};
        line.end = {10, 0};
        features.push_back(line);
    }
    sxf::TextFeature text;
    text.layer = 1;
    text.colour = 1;
    text.height = 3;
    text.width = 6;
    SetText(text.text, "x");
    features.push_back(text);
    // The order of the two AddTable calls fixes the codes: the first user colour becomes 17 and
    // the second 18, which the lines above already refer to.
    const std::string path = WriteFile("colours.sfc", features, [](sxf::SfcWriter& writer) {
        const char* message = nullptr;
        writer.AddTable(sxf::UserColourRecord{0, 0, 0}, message);       // code 17
        writer.AddTable(sxf::UserColourRecord{255, 255, 255}, message); // code 18
    });
    ASSERT_EQ(Import(path), 1);
    const std::vector<CCadShape*> shapes = FirstSheetShapes();
    ASSERT_EQ(shapes.size(), features.size());
    // The bound leaves out the last shape. That is the text, which keeps its colour in
    // PROP_TEXT_COLOR and is checked on its own below.
    for (size_t i = 0; i + 1 < shapes.size(); ++i)
        EXPECT_EQ(IntProperty(shapes[i], PROP_LINE_COLOR), 0x000000) << i;
    EXPECT_EQ(IntProperty(shapes.back(), PROP_TEXT_COLOR), 0x000000);

    // This line joins the imported ones on the same page, so the export below holds five lines
    // with this one last.
    Line({0, 9}, {10, 9}, 0xFFFFFF);
    ReadBack file = ReadBackFile(ExportAndName("again.sfc"));
    std::vector<int> codes;
    for (const sxf::LineFeature& line : file.All<sxf::LineFeature>())
        codes.push_back(line.attr.colour);
    // The colours don't come back with the codes they had. 1, 8, 17 and 18 all became host black
    // on import, and host black is written as 8. Only the white line drawn afterwards gives 1.
    EXPECT_EQ(codes, (std::vector<int>{8, 8, 8, 8, 1}));
    const auto texts = file.All<sxf::TextFeature>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].colour, 8);
    EXPECT_EQ(file.tables[3].size(), 0u) << "no user colour is needed";
}

// Single shapes and the records they become, each drawn on a page of its own.
TEST_F(TomberlExportTest, ShapesBecomeTheRecordsTheirKindsCallFor) {
    // One row of the table below: draw fills a fresh page and check looks at the file made from
    // it. An ASSERT that fails inside check leaves only that function, so the remaining cases
    // still run.
    struct Case {
        const char* name;
        std::function<void(TomberlExportTest&)> draw;
        std::function<void(const ReadBack&)> check;
    };
    const Case cases[] = {
        {"vertical text: direction 2, the box width as its character height",
         [](TomberlExportTest& t) {
             CCadObject* text = t.Add(Make(kTypeText, TextShapeData{{5, 5}, 0}));
             Query(text, OBJPI_SET_TEXT, const_cast<char*>("ABCD"));
             Set(text, PROP_FONT_HEIGHT, PropValue::FromDouble(4));
             Set(text, PROP_VERTICAL, PropValue::FromInt(1));
             // The box is cleared and its size field filled in before the query. It is kept in the
             // fixture because check runs later, after the export, and needs the same
             // measurements. t and the captured this are the same object.
             t.m_box = {};
             t.m_box.size = sizeof t.m_box;
             Query(text, OBJPI_GET_TEXT_LAYOUT, &t.m_box);
         },
         [this](const ReadBack& file) {
             const auto texts = file.All<sxf::TextFeature>();
             ASSERT_EQ(texts.size(), 1u);
             EXPECT_EQ(texts[0].direction, 2);
             // The two sides change places for vertical text: the box's x extent is the file's
             // character height and its y extent the file's width.
             EXPECT_DOUBLE_EQ(texts[0].height, m_box.boxSize.x);
             EXPECT_DOUBLE_EQ(texts[0].width, m_box.boxSize.y);
             EXPECT_EQ(texts[0].basePoint, 7) << "top left";
         }},
        {"linear dimension whose extension lines have no length: both drawn flags 0",
         [](TomberlExportTest& t) {
             // leg0 and leg1 are left at their defaults here. The dimension test further down sets
             // both to 10 to get extension lines.
             SizeShapeData size;
             size.p0 = {0, 0};
             size.p1 = {40, 0};
             size.v0 = {0, 1};
             CCadObject* dimension = t.Add(Make(kTypeSize, size));
             SizeStyleData style;
             style.startArrowKind = 1;
             style.endArrowKind = 1;
             style.fontHeight = 3;
             SetStyle(dimension, PROP_SIZE_STYLE, kTypeSizeStyle, style);
         },
         [](const ReadBack& file) {
             const auto dimensions = file.All<sxf::LinearDimensionFeature>();
             ASSERT_EQ(dimensions.size(), 1u);
             EXPECT_EQ(dimensions[0].extension1.drawn, 0);
             EXPECT_EQ(dimensions[0].extension2.drawn, 0);
             // Host arrow kind 1 is written as code 9, the same pairing that the label test
             // expects.
             EXPECT_EQ(dimensions[0].arrow1.code, 9);
             EXPECT_EQ(dimensions[0].arrow1.placement, 1) << "at the end of the dimension line";
         }},
        {"eight further widths: seven are written, the eighth takes the nearest code",
         [](TomberlExportTest& t) {
             // The widths are drawn in ascending order, the order in which further widths get
             // their codes. Line i can therefore be checked against 10 + i.
             for (double width : {0.3, 0.4, 0.45, 0.6, 0.8, 0.9, 1.2, 1.6})
                 Set(t.Line({0, width}, {1, width}), PROP_LINE_WIDTH, PropValue::FromDouble(width));
         },
         [](const ReadBack& file) {
             // Nine standard widths and seven further ones fill the 16 rows. With no row left for
             // 1.6, its line takes code 8, the standard width 1.4.
             ASSERT_EQ(file.tables.at(6).size(), 16u);
             const auto lines = file.All<sxf::LineFeature>();
             ASSERT_EQ(lines.size(), 8u);
             for (int i = 0; i < 7; ++i)
                 EXPECT_EQ(lines[size_t(i)].attr.lineWidth, 10 + i) << i;
             EXPECT_EQ(lines[7].attr.lineWidth, 8) << "1.6 is nearest to 1.4";
         }},
        {"the auxiliary colour: the code of the colour nearest to its screen colour",
         [](TomberlExportTest& t) {
             t.Line({0, 0}, {1, 0}, kAuxiliaryColour);
         },
         [](const ReadBack& file) {
             const auto lines = file.All<sxf::LineFeature>();
             ASSERT_EQ(lines.size(), 1u);
             // The screen colour is asked of the host at run time, so the expected code follows
             // whatever the host maps the auxiliary colour to and is not fixed in the test.
             const auto screen = static_cast<uint32_t>(
                 Document(DOCPI_MAP_COLOR, nullptr, static_cast<intptr_t>(kAuxiliaryColour)));
             EXPECT_EQ(lines[0].attr.colour, NearestPredefinedCode(screen));
             // Uses count because the file is const here, and the map's operator[] would have to
             // insert a missing table.
             EXPECT_FALSE(file.tables.count(3)) << "the auxiliary colour is no user colour";
         }},
        {"mark code 7: marker code 0",
         [](TomberlExportTest& t) {
             CCadObject* mark = t.Add(Make(kTypeMark, MarkShapeData{{3, 4}, 0}));
             // The host's mark codes are mapped one by one and not shifted by a fixed amount: 7
             // becomes 0 here, while 1 becomes 7 in the first test. A radius of 1.25 is the unit
             // size, scale 1.
             SetStyle(mark, PROP_MARK_STYLE, kTypeMarkStyle, MarkStyleData{7, 1.25});
         },
         [](const ReadBack& file) {
             const auto marks = file.All<sxf::PointMarkerFeature>();
             ASSERT_EQ(marks.size(), 1u);
             EXPECT_EQ(marks[0].code, 0);
             EXPECT_DOUBLE_EQ(marks[0].scale, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page, sheet and layer keep the shapes of earlier cases out of this case's file, so
        // the checks can ask for exact counts.
        ASSERT_TRUE(Document(DOCPI_NEW_PAGE, const_cast<char*>("case")));
        ASSERT_TRUE(Document(DOCPI_NEW_SHEET, nullptr));
        ASSERT_TRUE(Document(DOCPI_NEW_LAYER, const_cast<char*>("L"), LAYER_SHOW));
        c.draw(*this);
        // All cases write to the same path. Each file is read back completely before the next case
        // replaces it.
        c.check(ReadBackFile(ExportAndName("case.sfc")));
    }
}

// A text longer than the file's 256 bytes is cut at a character boundary, a double-byte
// character never split, and the end message counts it by the kind of shape it belongs to.
TEST_F(TomberlExportTest, TextsLongerThanTheFileHoldsAreCutAtACharacterAndCounted) {
    // Texts of that many bytes ending in "あ": "あ" repeated after one "A" for an odd length.
    const auto longText = [](std::size_t bytes) {
        // An odd length starts with one single-byte letter, which moves each following pair by one
        // byte. For 301 the text is 1 + 150 * 2 bytes, and a pair lies across the 256 limit. For
        // 300 a pair ends exactly at 256.
        std::string text(bytes % 2, 'A');
        while (text.size() < bytes)
            text += "\x82\xa0";
        return text;
    };
    const std::string kCut = "次の要素はファイルに収まるように変えて書き込みました\n256 "
                             "バイトを超えるため切り詰めた文字列(";
    // 256 bytes still fit and give no message. 300 is cut to 256, on a boundary. 301 is cut to
    // 255, because keeping byte 256 would keep half a character. The label row shows the same cut
    // counted under another name.
    const struct {
        std::size_t bytes;
        bool label;
        std::size_t kept;
        std::string message; // empty: none
    } cases[] = {
        {255, false, 255, ""},
        {256, false, 256, ""},
        {300, false, 256, kCut + "文字): 1件"},
        {301, false, 255, kCut + "文字): 1件"},
        {300, true, 256, kCut + "ラベル): 1件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + (c.label ? " label" : " text"));
        ASSERT_TRUE(Document(DOCPI_NEW_PAGE, const_cast<char*>("case")));
        ASSERT_TRUE(Document(DOCPI_NEW_SHEET, nullptr));
        ASSERT_TRUE(Document(DOCPI_NEW_LAYER, const_cast<char*>("L"), LAYER_SHOW));
        const std::string text = longText(c.bytes);
        CCadObject* shape = c.label ? Add(Label({0, 0}, {10, 10}, 0))
                                    : Add(Make(kTypeText, TextShapeData{{5, 5}, 0}));
        // The text is set once the shape is in the document. The same call serves both kinds and
        // replaces the "A" that the label was made with.
        Query(shape, OBJPI_SET_TEXT, const_cast<char*>(text.c_str()));
        const std::string path = FilePath("long.sfc");
        // Forgets the boxes of the previous case, so the comparison below sees only those of this
        // export.
        m_boxTexts.clear();
        // A cut text is reported but is no failure: the export still returns 1.
        ASSERT_EQ(ClosingBoxes([&] { return Export(path); }), 1);
        EXPECT_EQ(m_boxTexts, c.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message});
        const ReadBack file = ReadBackFile(path);
        const auto texts = file.All<sxf::TextFeature>();
        const auto labels = file.All<sxf::LabelFeature>();
        ASSERT_EQ(texts.size() + labels.size(), 1u);
        // The expected text is a plain prefix of the original, so nothing may be added to mark the
        // cut.
        const std::string written = c.label ? labels[0].text.text : texts[0].text;
        EXPECT_EQ(written, text.substr(0, c.kept));
    }
}

// Arrow kind 0 has to stay 0 and not turn into some default arrowhead, while kind 1 becomes code
// 9. The helper's arrowhead size of 5 is written as 2.
TEST_F(TomberlExportTest, LabelsWithoutArrowheadKeepCodeZero) {
    Add(Label({0, 0}, {10, 10}, 0));
    Add(Label({0, 20}, {10, 30}, 1));
    const auto labels = ReadBackFile(ExportAndName("labels.sfc")).All<sxf::LabelFeature>();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].arrowCode, 0);
    EXPECT_EQ(labels[1].arrowCode, 9);
    EXPECT_DOUBLE_EQ(labels[1].arrowSize, 2);
    EXPECT_EQ(labels[1].points.count, 2);
}

TEST_F(TomberlExportTest, GroupsAndSheetsBecomeFiguresPlacedByTheSheetAssembly) {
    SetPaper(297, 210);
    // The inner group is made with add set to false, so it belongs only to the outer group and not
    // to the layer as well. The outer group releases the test's reference once it has taken the
    // member.
    Group({NewLine({0, 0}, {1, 0}), Group({NewLine({0, 1}, {1, 1})}, false)});
    // A second sheet at 1:2 whose long name has a two-byte character across byte 256, and a
    // third sheet left empty.
    const std::string longName = std::string(255, 'a') + "\x82\xa0" + std::string(43, 'b');
    // The name is 255 + 2 + 43 = 300 bytes long. A cut at 256 would split the two-byte character,
    // so the file is expected to keep just the 255 letters.
    NewSheet(longName);
    double half = 0.5;
    // Set while the second sheet is current, because the scale is expected in that sheet's
    // placing, checked at the end as 0.5.
    Query(reinterpret_cast<CCadObject*>(Document(DOCPI_GET_PAGE, nullptr)), OBJPI_SET_SCALE, &half,
          0);
    Line({0, 0}, {10, 0});
    NewSheet("empty");

    const std::string path = FilePath("groups.sfc");
    // The shortened sheet name makes the export show its end message, so the call goes through
    // ClosingBoxes. The result is still 1.
    ASSERT_EQ(ClosingBoxes([&] { return Export(path); }), 1);
    EXPECT_EQ(m_boxTexts,
              std::vector<std::string>{"次の要素はファイルに収まるように変えて書き込みました\n"
                                       "256 バイトを超えるため切り詰めたシート名: 1件"});
    ReadBack file = ReadBackFile(path);
    // Two groups and two sheets with shapes. A figure comes before the one that places it: inner
    // group, outer group, first sheet, second sheet. The empty sheet gets no figure.
    ASSERT_EQ(file.figures.size(), 4u);
    const auto name = [&](size_t i) { return std::string(file.figures[i].name); };
    // Type 3 marks the figures made from groups and type 1 those made from sheets.
    EXPECT_EQ(file.figures[0].type, 3);
    EXPECT_EQ(file.figures[1].type, 3);
    EXPECT_EQ(file.figures[2].type, 1);
    EXPECT_EQ(file.figures[3].type, 1);
    EXPECT_EQ(name(3), std::string(255, 'a'));
    // The outer group places the inner one; the first sheet places the outer group at scale 1.
    const auto locateIn = [&](size_t figure) {
        // Takes the first placing in the figure. If there is none, a default record is returned
        // and the name comparison reports the failure.
        for (const auto& feature : file.figureMembers[figure])
            if (const auto* locate = std::get_if<sxf::SubFigureLocateFeature>(&feature))
                return *locate;
        return sxf::SubFigureLocateFeature{};
    };
    EXPECT_EQ(std::string(locateIn(1).name), name(0));
    EXPECT_EQ(std::string(locateIn(2).name), name(1));
    EXPECT_EQ(locateIn(2).scaleX, 1);
    // Placings refer to figures by name, so two groups in one file must not share one.
    EXPECT_NE(name(0), name(1));

    ASSERT_EQ(file.sheets.size(), 1u);
    EXPECT_EQ(file.sheets[0].paperCode, 4);
    ASSERT_EQ(file.sheetMembers.size(), 2u) << "the empty sheet is not placed";
    const auto& second = std::get<sxf::SubFigureLocateFeature>(file.sheetMembers[1]);
    // The placing must carry the shortened name too, or it would refer to a figure that the file
    // doesn't hold.
    EXPECT_EQ(std::string(second.name), name(3));
    EXPECT_DOUBLE_EQ(second.scaleX, 0.5);

    // A second export in the same run names its groups afresh.
    const std::string againPath = FilePath("again.sfc");
    // The drawing is unchanged, so the names can differ only if they depend on something that
    // outlasts a single export. The long sheet name brings up the message again.
    ASSERT_EQ(ClosingBoxes([&] { return Export(againPath); }), 1);
    ReadBack again = ReadBackFile(againPath);
    ASSERT_EQ(again.figures.size(), 4u);
    EXPECT_NE(std::string(again.figures[0].name), name(0));
    EXPECT_NE(std::string(again.figures[0].name), name(1));
}

TEST_F(TomberlExportTest, PaperSizesGiveTheirCodes) {
    struct Case {
        double width, height;
        int code;
    };
    // 297 x 210 has code 4, but the same paper upright gets 9, as does a size that fits no
    // standard sheet. 250.7 also shows that the width is cut to a whole number and not rounded:
    // 250, not 251.
    for (const Case& c :
         {Case{297, 210, 4}, Case{1189, 841, 0}, Case{210, 297, 9}, Case{250.7, 180, 9}}) {
        SetPaper(c.width, c.height);
        const ReadBack file = ReadBackFile(ExportAndName("paper.sfc"));
        ASSERT_EQ(file.sheets.size(), 1u);
        EXPECT_EQ(file.sheets[0].paperCode, c.code) << c.width;
        EXPECT_EQ(file.sheets[0].width, static_cast<int>(c.width));
    }
}

using TomberlRefusalTest = WithRefusalSeam<TomberlExportTest>;

// The refusals above come through a seam of the test build: the plug-in the program loads
// reads no setting that could make a save fail.
TEST(TomberlModule, ThePluginTheProgramLoadsHoldsNoRefusalSwitch) {
    // Searches the module's bytes for the name of the environment variable that Refusal sets.
    const auto holdsSwitch = [](const std::string& path) {
        return ::ReadFile(path).find("BRIVEL_SXF_REFUSE") != std::string::npos;
    };
    EXPECT_FALSE(holdsSwitch(TomberlPath()));
    // Proves that the search can find the name at all. Without it, the check above would also pass
    // if the name were stored in a form that the search misses.
    EXPECT_TRUE(holdsSwitch(BRIVEL_REFUSAL_SEAM_PLUGIN));
}

TEST_F(TomberlRefusalTest, ARefusedUserColourLeavesEveryColourCodeInRange) {
    // None of the three colours is predefined, so each one asks for a row in the user colour
    // table. The third differs from 0x808080 by 1 in a single channel.
    Line({0, 0}, {1, 0}, 0x123456);
    Line({0, 1}, {1, 1}, 0x123457);
    Line({0, 2}, {1, 2}, 0x808081);
    // Made after the drawing and kept to the end of the test, so it covers the whole export. Its
    // destructor clears the setting even when an ASSERT ends the test early.
    const Refusal refusal("SXFwrite_table:3:1");
    const ReadBack file = ReadBackFile(ExportAndName("colours.sfc"));
    const auto lines = file.All<sxf::LineFeature>();
    ASSERT_EQ(lines.size(), 3u);
    // A refused colour must not leave a line with 0 or with a code beyond the table. Which of the
    // colours got a row of its own doesn't matter here.
    for (const auto& line : lines) {
        EXPECT_GE(line.attr.colour, 1);
        EXPECT_LE(line.attr.colour, 256);
    }
    // The squared distance from 0x808081 to 0x808080 is 1. That colour is last in the predefined
    // list, at index 15, so its code is 16.
    EXPECT_EQ(lines[2].attr.colour, 16) << "the nearest coded colour: darkgray";
}

// A group whose figure, or a shape whose feature, the library refuses costs only itself: the
// rest is written, and the end message names both with the library's reason.
TEST_F(TomberlRefusalTest, ARefusedGroupFigureIsNotPlaced) {
    Group({NewLine({0, 0}, {1, 0})});
    Line({0, 1}, {1, 1});
    // The 3 is the type of group figures, as in the test of groups and sheets. The sheet's own
    // figure has type 1 and is still written.
    const Refusal refusal("SXFwrite_assembly_name:2/3");
    const std::string path = FilePath("refused.sfc");
    // Losing a group does not fail the export. It returns 1 and leaves the loss to the message.
    ASSERT_EQ(ClosingBoxes([&] { return Export(path); }), 1);
    EXPECT_EQ(m_boxTexts, std::vector<std::string>{"次の図形は SXF ファイルに書き込めませんでした\n"
                                                   "グループ(ファイルに書き込めません): 1件"});
    const ReadBack file = ReadBackFile(path);
    ASSERT_EQ(file.figures.size(), 1u);
    // A placing left behind would name a figure that isn't in the file.
    for (const auto& feature : file.figureMembers[0])
        EXPECT_FALSE(std::holds_alternative<sxf::SubFigureLocateFeature>(feature));
    // Two lines were drawn, but the one inside the group is lost with it.
    EXPECT_EQ(file.All<sxf::LineFeature>().size(), 1u);
}

TEST_F(TomberlRefusalTest, ARefusedFeatureIsNamedAndTheRestWritten) {
    Line({0, 0}, {1, 0});
    // With a flatness of 1 this is written as a circle feature, not an ellipse.
    Add(Make(kTypeCircle, EllipseRecord{{5, 5}, 2, 1, 0}));
    const Refusal refusal("SXFwrite_next_feature:LINE");
    const std::string path = FilePath("refused-line.sfc");
    ASSERT_EQ(ClosingBoxes([&] { return Export(path); }), 1);
    EXPECT_EQ(m_boxTexts, std::vector<std::string>{"次の図形は SXF ファイルに書き込めませんでした\n"
                                                   "線(ファイルに書き込めません): 1件"});
    const ReadBack file = ReadBackFile(path);
    // The refused line leaves no trace in the figure, and the circle drawn after it is still
    // written.
    EXPECT_EQ(file.All<sxf::LineFeature>().size(), 0u);
    EXPECT_EQ(file.All<sxf::CircleFeature>().size(), 1u);
}

TEST_F(TomberlRefusalTest, AFailedOrAbandonedExportLeavesTheTargetAsItWas) {
    Line({0, 0}, {1, 0});
    const std::string target = FilePath("kept.sfc");
    ::WriteFile(target, "what was there");
    {
        // This time the sheet's own figure is refused, without which there is nothing to place, so
        // the whole export returns 0. The block ends the refusal before the second half of the
        // test, which needs a file that can be written.
        const Refusal refusal("SXFwrite_assembly_name:2/1");
        EXPECT_EQ(ClosingBoxes([&] { return Export(target); }), 0);
    }
    EXPECT_EQ(::ReadFile(target), "what was there");
    // The unfinished file beside the target has to go as well, not only the target stay untouched.
    EXPECT_FALSE(std::filesystem::exists(target + ".sxf-partial"));

    // A begin without an end: the next begin gives the first file up.
    const std::string other = FilePath("other.sfc");
    // The messages are sent to the plug-in directly, because ExportWithPlugin gives no way to
    // leave out the end.
    PluginExportBegin begin{};
    begin.size = sizeof begin;
    begin.path = begin.path2 = target.c_str();
    int status = PLUGIN_STATUS_OK;
    const intptr_t statusParam = reinterpret_cast<intptr_t>(&status);
    Plugin().SendMessage(1, PLUGIN_MSG_EXPORT_BEGIN, &begin, statusParam);
    // The same record is used again with the other path. This begin is what drops the first file,
    // so the target and its partial file are checked right after it, before any end is sent.
    begin.path = begin.path2 = other.c_str();
    Plugin().SendMessage(1, PLUGIN_MSG_EXPORT_BEGIN, &begin, statusParam);
    EXPECT_EQ(::ReadFile(target), "what was there");
    EXPECT_FALSE(std::filesystem::exists(target + ".sxf-partial"));
    // The end belongs to the second begin, so it is other.sfc that must exist afterwards.
    Plugin().SendMessage(1, PLUGIN_MSG_EXPORT_END, nullptr, statusParam);
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(TomberlExportTest, APageComesBackAsItWasExported) {
    // Sheets and layers get names because the test looks them up by name after the import.
    Page().GetFirstSheet()->SetName("S1");
    ASSERT_TRUE(Document(DOCPI_NEW_LAYER, const_cast<char*>("A"), LAYER_SHOW | LAYER_PRINT));
    // The twelve shapes drawn from here on layer A are found again by position: a[0] is this line
    // and a[11] the mark. A shape added or moved here shifts the indices in the checks below.
    CCadObject* red = Line({0, 0}, {10, 5}, 0x0000FF);
    Set(red, PROP_LINE_WIDTH, PropValue::FromDouble(0.3));
    Set(red, PROP_LINE_STYLE, PropValue::FromInt(2));
    Line({0, 1}, {10, 1}, 0x000000);
    Line({0, 2}, {10, 2}, 0xFFFFFF);
    Line({0, 3}, {10, 3}, 0x123456);
    Add(Make(kTypeCircle, EllipseRecord{{50, 50}, 10, 1, 0}));
    Add(Make(kTypeCircle, EllipseRecord{{80, 50}, 10, 0.5, 30}));
    // Not turned, so its angles can come back unchanged. A circular arc's turn would be added to
    // them, as the first test shows. The elliptic arc after it is turned by 20 and has to keep the
    // turn and its angles apart.
    Add(Make(kTypeArc, ArcShapeData{{{20, 20}, 5, 1, 0}, 10, 100, 0}));
    Add(Make(kTypeArc, ArcShapeData{{{40, 20}, 6, 0.5, 20}, 10, 200, 0}));
    const std::vector<CFloatPoint> open{{0, 40}, {10, 45}, {20, 40}};
    for (int closed : {0, 1}) {
        CCadObject* points = VertexArray(open);
        Add(Make(kTypePolygon, VertexShapeData{points, closed}));
        CC_ReleaseObject(points);
    }
    CCadObject* text = Add(Make(kTypeText, TextShapeData{{30, 60}, 0}));
    Query(text, OBJPI_SET_TEXT, const_cast<char*>("ABC"));
    Set(text, PROP_FONT_HEIGHT, PropValue::FromDouble(5));
    CCadObject* mark = Add(Make(kTypeMark, MarkShapeData{{3, 4}, 30}));
    SetStyle(mark, PROP_MARK_STYLE, kTypeMarkStyle, MarkStyleData{2, 2.5});
    // A layer with no flags is hidden. Its line must still be exported and come back, with the
    // layer still hidden.
    ASSERT_TRUE(Document(DOCPI_NEW_LAYER, const_cast<char*>("B"), 0));
    Line({5, 5}, {6, 6});
    ASSERT_TRUE(Document(DOCPI_NEW_LAYER, const_cast<char*>("C"), LAYER_SHOW));
    Group({NewLine({0, 0}, {1, 0}), Group({NewLine({0, 1}, {1, 1})}, false)});
    NewSheet("S2");
    double half = 0.5;
    Query(reinterpret_cast<CCadObject*>(Document(DOCPI_GET_PAGE, nullptr)), OBJPI_SET_SCALE, &half,
          0);
    // Creating layer C made it the current one. The line on S2 is looked for on layer A, so A has
    // to be made current first.
    Document(DOCPI_SET_LAYER,
             reinterpret_cast<void*>(Document(DOCPI_FIND_LAYER, const_cast<char*>("A"))));
    Line({0, 0}, {20, 0});

    const std::string path = ExportAndName("round.sfc");
    ASSERT_EQ(Import(path), 1);
    // The import adds a page of its own and leaves the exported one in place. The checks below
    // look at the new page.
    ASSERT_EQ(m_document.GetPageCount(), m_pagesBefore + 1);

    std::map<std::string, CCadLayer*> layers;
    for (CCadLayer* layer = Page().GetFirstLayer(); layer; layer = layer->GetNext())
        layers[layer->GetName()] = layer;
    // Stops here if a name is missing, since operator[] would otherwise insert a null pointer for
    // it.
    ASSERT_TRUE(layers.count("A") && layers.count("B") && layers.count("C"));
    EXPECT_EQ(Query(reinterpret_cast<CCadObject*>(layers["B"]), OBJPI_GET_LAYER_FLAGS) & LAYER_SHOW,
              0);
    EXPECT_NE(Query(reinterpret_cast<CCadObject*>(layers["A"]), OBJPI_GET_LAYER_FLAGS) & LAYER_SHOW,
              0);

    std::map<std::string, CCadSheet*> sheets;
    for (CCadSheet* sheet = Page().GetFirstSheet(); sheet; sheet = sheet->GetNext())
        sheets[sheet->GetName()] = sheet;
    ASSERT_TRUE(sheets.count("S1") && sheets.count("S2"));
    EXPECT_DOUBLE_EQ(sheets["S2"]->GetPaperScale().m_factor, 0.5);

    const auto onLayer = [&](CCadSheet* sheet, const char* layer) {
        std::vector<CCadShape*> found;
        // The list may be null, which is taken as a layer without shapes on that sheet. The
        // pointer object is held until the loop has finished walking the list.
        const CObjectPtr<CShapeList> list = GetSheetShapeList(sheet, layers[layer]);
        for (CCadShape* shape = list ? list->GetHead() : nullptr; shape; shape = shape->GetNext())
            found.push_back(shape);
        return found;
    };
    const std::vector<CCadShape*> a = onLayer(sheets["S1"], "A");
    // Must hold before the checks below index a up to 11.
    ASSERT_EQ(a.size(), 12u);
    const std::vector<int> kinds{kTypeLine,    kTypeLine,    kTypeLine, kTypeLine,
                                 kTypeCircle,  kTypeCircle,  kTypeArc,  kTypeArc,
                                 kTypePolygon, kTypePolygon, kTypeText, kTypeMark};
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(Query(a[i], OBJPI_GET_TYPE), kinds[i]) << i;

    const auto line = DataOf<LineShapeData>(a[0]);
    ExpectPoint(line.p0, {0, 0});
    ExpectPoint(line.p1, {10, 5});
    EXPECT_EQ(IntProperty(a[0], PROP_LINE_COLOR), 0x0000FF);
    EXPECT_NEAR(DoubleProperty(a[0], PROP_LINE_WIDTH), 0.3, 1e-9);
    EXPECT_EQ(IntProperty(a[0], PROP_LINE_STYLE), 2);
    EXPECT_EQ(IntProperty(a[1], PROP_LINE_COLOR), 0x000000);
    EXPECT_EQ(IntProperty(a[2], PROP_LINE_COLOR), 0x000000); // SXF black comes in as black
    EXPECT_EQ(IntProperty(a[3], PROP_LINE_COLOR), 0x123456);

    const auto circle = DataOf<EllipseRecord>(a[4]);
    ExpectPoint(circle.centre, {50, 50});
    EXPECT_NEAR(circle.radius, 10, 1e-6);
    const auto ellipse = DataOf<EllipseRecord>(a[5]);
    EXPECT_NEAR(ellipse.flatness, 0.5, 1e-6);
    EXPECT_NEAR(ellipse.angle, 30, 1e-6);
    const auto arc = DataOf<ArcShapeData>(a[6]);
    ExpectPoint(arc.ellipse.centre, {20, 20});
    EXPECT_NEAR(arc.start, 10, 1e-6);
    EXPECT_NEAR(arc.end, 100, 1e-6);
    const auto ellipticArc = DataOf<ArcShapeData>(a[7]);
    EXPECT_NEAR(ellipticArc.ellipse.flatness, 0.5, 1e-6);
    EXPECT_NEAR(ellipticArc.ellipse.angle, 20, 1e-6);
    EXPECT_NEAR(ellipticArc.start, 10, 1e-6);
    EXPECT_NEAR(ellipticArc.end, 200, 1e-6);

    const std::vector<CFloatPoint> openBack = VerticesOf(a[8]);
    ASSERT_EQ(openBack.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        ExpectPoint(openBack[i], open[i]);
    const std::vector<CFloatPoint> closedBack = VerticesOf(a[9]);
    // The closed polygon does not come back as closed. Its three vertices return as four, the last
    // equal to the first, with the closed flag at 0, because the file holds it as a polyline that
    // ends where it began.
    ASSERT_EQ(closedBack.size(), 4u);
    EXPECT_EQ(Query(a[9], OBJPI_GET_CLOSED), 0);
    ExpectPoint(closedBack[3], closedBack[0]);

    EXPECT_EQ(HostText(a[10]), "ABC");
    ExpectPoint(DataOf<TextShapeData>(a[10]).point, {30, 60});
    EXPECT_NEAR(DoubleProperty(a[10], PROP_FONT_HEIGHT), 5, 1e-6);

    ExpectPoint(DataOf<MarkShapeData>(a[11]).position, {3, 4});
    EXPECT_NEAR(DataOf<MarkShapeData>(a[11]).angle, 30, 1e-6);
    PropValue style;
    ASSERT_EQ(a[11]->GetProperty(PROP_MARK_STYLE, &style), 1);
    // The property's value is itself an object, so its data is read in the same way as that of a
    // shape.
    const auto markStyle = DataOf<MarkStyleData>(style.GetObject());
    EXPECT_EQ(markStyle.code, 2);
    EXPECT_NEAR(markStyle.radius, 2.5, 1e-9);

    EXPECT_EQ(onLayer(sheets["S1"], "B").size(), 1u);
    const std::vector<CCadShape*> c = onLayer(sheets["S1"], "C");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(Query(c[0], OBJPI_GET_TYPE), kTypeGroup);
    ASSERT_EQ(Query(c[0], OBJPI_GROUP_COUNT), 2);
    // Index 1 is the inner group, since the line was added to the outer group first. The nesting
    // is kept and not flattened.
    CCadObject* inner = reinterpret_cast<CCadObject*>(Query(c[0], OBJPI_GROUP_GET, nullptr, 1));
    EXPECT_EQ(Query(inner, OBJPI_GET_TYPE), kTypeGroup);
    EXPECT_EQ(Query(inner, OBJPI_GROUP_COUNT), 1);

    const std::vector<CCadShape*> second = onLayer(sheets["S2"], "A");
    ASSERT_EQ(second.size(), 1u);
    // The end point is still 20 although the sheet is at 0.5: the scale belongs to the sheet's
    // placing, and coordinates stay in the sheet's own units.
    ExpectPoint(DataOf<LineShapeData>(second[0]).p1, {20, 0});
}

// Compares the whole text of the file, so a change in numbering, order or number format shows even
// if the file would still read back the same. A deliberate change of the output needs a new stored
// file.
TEST_F(TomberlExportTest, ASmallPageIsWrittenAsTheStoredFile) {
    SetPaper(297, 210);
    Line({0, 0}, {100, 0});
    Add(Make(kTypeCircle, EllipseRecord{{50, 50}, 10, 1, 0}));
    Add(Make(kTypeArc, ArcShapeData{{{20, 20}, 5, 1, 0}, 10, 100, 0}));
    CCadObject* points = VertexArray({{0, 40}, {10, 45}, {20, 40}});
    Add(Make(kTypePolygon, VertexShapeData{points, 1}));
    CC_ReleaseObject(points);
    CCadObject* mark = Add(Make(kTypeMark, MarkShapeData{{3, 4}, 0}));
    SetStyle(mark, PROP_MARK_STYLE, kTypeMarkStyle, MarkStyleData{0, 2.5});
    Group({NewLine({0, 60}, {10, 60}), NewLine({0, 70}, {10, 70})});

    // The time of writing is the only part that differs from one run to the next.
    const auto withoutTime = [](std::string text) {
        // Removes the characters between the quote that opens the time and the next quote. A text
        // without this header entry is returned unchanged, so the comparison then shows the
        // difference.
        const size_t start = text.find("FILE_NAME('small.sfc','");
        if (start != std::string::npos) {
            const size_t from = start + std::strlen("FILE_NAME('small.sfc','");
            text.erase(from, text.find('\'', from) - from);
        }
        return text;
    };
    const std::string written = ::ReadFile(ExportAndName("small.sfc"));
    // withoutTime would hide an empty or malformed time, so this checks that one starting with a
    // year 20xx was written.
    EXPECT_NE(written.find("FILE_NAME('small.sfc','20"), std::string::npos);
    // The path of the written file is printed on failure, so that the two files can be compared by
    // hand.
    EXPECT_EQ(withoutTime(written),
              withoutTime(::ReadFile(std::string(BRIVEL_TEST_DATA_DIR) + "/sxf/small.sfc")))
        << FilePath("small.sfc");
}

// The file's name in its header and the page that an import makes are in CP932, the code page
// of the file's texts and of the program's names, whatever the system spells the name in.
TEST_F(TomberlExportTest, TheFileNameIsWrittenAndReadInCp932) {
    // The expected bytes are spelled out because the literal given to ExportAndName below is in
    // the encoding of the source.
    const std::string name = "\x90\x7d\x96\xca\x83\x65\x83\x58\x83\x67"; // 図面テスト
    SetPaper(297, 210);
    Line({0, 0}, {100, 50});
    const std::string written = ExportAndName("図面テスト.sfc");
    EXPECT_NE(::ReadFile(written).find("FILE_NAME('" + name + ".sfc','20"), std::string::npos);
    // The same checks run on the file just written and on a stored one, so an error that export
    // and import share can't cancel itself out.
    for (const std::string& path :
         {written, std::string(BRIVEL_TEST_DATA_DIR) + "/sxf/図面テスト.sfc"}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(Import(path), 1);
        // The page takes the file's name without its extension.
        EXPECT_EQ(Page().GetName(), name);
        std::vector<CCadShape*> shapes;
        for (CCadSheet* sheet = Page().GetFirstSheet(); sheet; sheet = sheet->GetNext())
            for (CCadShape* shape : Shapes(sheet))
                shapes.push_back(shape);
        ASSERT_EQ(shapes.size(), 1u);
        ExpectPoint(DataOf<LineShapeData>(shapes[0]).p1, {100, 50});
    }
    EXPECT_TRUE(m_boxTexts.empty());
}

TEST_F(TomberlExportTest, DimensionsAndLabelsComeBackWithTheirLayoutTextAndArrows) {
    SizeShapeData size;
    size.p0 = {10, 10};
    size.p1 = {60, 10};
    size.v0 = {0, 1};
    size.leg0 = 10;
    size.leg1 = 10;
    CCadObject* dimension = Add(Make(kTypeSize, size));
    SizeStyleData style;
    style.startArrowKind = 2;
    style.endArrowKind = 7;
    style.startArrowSize = 3;
    style.endArrowSize = 4;
    style.fontHeight = 3;
    SetStyle(dimension, PROP_SIZE_STYLE, kTypeSizeStyle, style);
    Add(Label({0, 40}, {10, 50}, 0));
    Add(Label({0, 60}, {10, 70}, 3));
    // The layout and the shown text are taken from the original dimension before the export. They
    // are what the imported one is compared with, so no expected coordinates are written into the
    // test.
    SizeLayout before{};
    ASSERT_EQ(Query(dimension, OBJPI_GET_SIZE_LAYOUT, &before), 1);
    const std::string shown = HostText(dimension);

    ASSERT_EQ(Import(ExportAndName("dimensions.sfc")), 1);
    std::vector<CCadShape*> sizes, labels;
    // The shapes are sorted by type but keep their order within it, so labels[0] is the one
    // without an arrowhead.
    for (CCadShape* shape : FirstSheetShapes()) {
        if (Query(shape, OBJPI_GET_TYPE) == kTypeSize)
            sizes.push_back(shape);
        if (Query(shape, OBJPI_GET_TYPE) == kTypeLabel)
            labels.push_back(shape);
    }
    ASSERT_EQ(sizes.size(), 1u);
    // The test never sets a text on the dimension, so what is compared is the text that the host
    // shows for it.
    EXPECT_EQ(HostText(sizes[0]), shown);
    SizeLayout after{};
    ASSERT_EQ(Query(sizes[0], OBJPI_GET_SIZE_LAYOUT, &after), 1);
    // The layout is packed: its points are read coordinate by coordinate.
    const auto expectSame = [](double a, double b) { EXPECT_NEAR(b, a, 1e-6); };
    expectSame(before.p0.x, after.p0.x);
    expectSame(before.p0.y, after.p0.y);
    expectSame(before.p1.x, after.p1.x);
    expectSame(before.p1.y, after.p1.y);
    expectSame(before.o0.x, after.o0.x);
    expectSame(before.o1.y, after.o1.y);
    expectSame(before.text.anchor.x, after.text.anchor.x);
    expectSame(before.text.anchor.y, after.text.anchor.y);

    ASSERT_EQ(labels.size(), 2u);
    // Starts at -1 because 0 is a real value, a label without an arrowhead.
    int kinds[2] = {-1, -1};
    for (size_t i = 0; i < 2; ++i) {
        PropValue value;
        ASSERT_EQ(labels[i]->GetProperty(PROP_LABEL_STYLE, &value), 1);
        kinds[i] = DataOf<LabelStyleData>(value.GetObject()).arrowKind;
        LabelLayout layout{};
        ASSERT_EQ(Query(labels[i], OBJPI_GET_LABEL_LAYOUT, &layout), 1);
        EXPECT_EQ(HostText(labels[i]), "A");
        EXPECT_EQ(Query(labels[i], OBJPI_VERTEX_COUNT), 2);
    }
    EXPECT_EQ(kinds[0], 0) << "a label without arrowhead stays without";
    EXPECT_EQ(kinds[1], 3);
}

} // namespace
