// What the user sees is what the exchange files hold: a drawing opened from a native file,
// with linear, radius, diameter and angle dimensions showing measured values, own texts and a
// stored text kept from the file they came from, a label and a balloon, is saved through each
// exchange plug-in and opened again, and shows every text it showed. Both before any view has
// drawn it (a converter, a batch save) and after.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppPluginFixture.h"

#include "core/CadPage.h"
#include "shapes/FormShapeBase.h"
#include "shapes/TextShape.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The fixture's texts in its code page, sorted: measured ("40", "R20", "φ40", "60°"), own
// ("ABC", "RAD", "DIA", "ANG"), kept from the file although the dimension measures otherwise
// ("DEF" on 40 mm, "60" on 90 degrees), the label's and the balloon's.
const std::vector<std::string> kShownTexts = [] {
    const std::string phi = "\x83\xd3";
    const std::string degree = "\x81\x8b";
    std::vector<std::string> texts = {"40",  "R20", phi + "40", "60" + degree, "ABC",   "RAD",
                                      "DIA", "ANG", "DEF",      "60",          "label", "7"};
    std::sort(texts.begin(), texts.end());
    return texts;
}();

// Every dialog a reader shows answered as a user pressing Enter would: a message box by its
// default button, any other dialog (the import settings) with OK.
std::vector<DialogSequence::Action> AnswerWithEnter(size_t count) {
    return std::vector<DialogSequence::Action>(count, [](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box && box->defaultButton())
            box->defaultButton()->click();
        else
            dialog.accept();
    });
}

class ExchangeTexts : public RunningAppWithPlugins {
protected:
    ExchangeTexts()
        : RunningAppWithPlugins({"Pallomar.so", "Quenby.so", "Tomberl.so", "Wendric.so"}) {}
    void SetUp() override {
        RunningAppWithPlugins::SetUp();
        // A DXF file is read onto the paper the drawing has, without asking.
        CBrivelDoc::SetPaperSetupPrompt([](CPaperSizeInfo&, int&) { return true; });
    }

    // The dimensions, labels and balloons of the current page whose members are generated.
    int GeneratedForms() const {
        int generated = 0;
        Document().GetCurrentPage()->VisitAllShapes(
            &Document(),
            [&](CCadShape& shape) {
                const auto* form = dynamic_cast<CFormShapeBase*>(&shape);
                generated += form && form->GetChildArray()->GetCount() > 0 ? 1 : 0;
            },
            ListIndexes::Leave);
        return generated;
    }

    // The non-empty texts of the current page's shapes broken into simple shapes, members and
    // groups included, sorted: what a view shows as text, whatever shape carries it.
    std::vector<std::string> PageTexts() const {
        const CObjectPtr<CShapeArray> pieces(new CShapeArray);
        Document().GetCurrentPage()->VisitAllShapes(
            &Document(), [&](CCadShape& shape) { shape.Explode(&Document(), *pieces, 0); },
            ListIndexes::Leave);
        std::vector<std::string> texts;
        for (int index = 0; index < pieces->GetCount(); ++index) {
            CCadShape* piece = nullptr;
            std::string text;
            if (pieces->GetAt(index, piece) && dynamic_cast<CTextShape*>(piece) &&
                piece->GetText(text) > 0)
                texts.push_back(text);
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
};

TEST_F(ExchangeTexts, EveryWriterKeepsTheTextsShownWhetherDrawnOrNot) {
    const std::string fixture = std::string(BRIVEL_TEST_DATA_DIR) + "/dimension-texts.bvx";
    const MessageRecorder messages;
    for (const bool drawn : {false, true})
        for (const char* extension : {"dxf", "jwc", "sfc", "kvd"}) {
            SCOPED_TRACE(std::string(extension) + (drawn ? ", drawn" : ", never drawn"));
            // The drawing read before is let go without a question.
            Document().SetModifiedFlag(false);
            const size_t shown = messages.Texts().size();
            ASSERT_TRUE(m_app->OpenDocumentFile(fixture));
            // A good drawing opens whole, without a message that says where it broke off.
            ASSERT_EQ(messages.Texts().size(), shown) << messages.Texts().back().toStdString();
            if (drawn) {
                View()->InvalidateAll();
                View()->UpdateWindow();
                EXPECT_EQ(PageTexts(), kShownTexts);
            }
            EXPECT_EQ(GeneratedForms(), drawn ? 12 : 0);
            const std::string saved = Root() + "/texts." + extension;
            ASSERT_TRUE(Document().OnSaveDocument(saved));
            const DialogSequence answers(AnswerWithEnter(4));
            Document().SetModifiedFlag(false);
            ASSERT_TRUE(m_app->OpenDocumentFile(saved));
            EXPECT_EQ(PageTexts(), kShownTexts);
        }
}

} // namespace
