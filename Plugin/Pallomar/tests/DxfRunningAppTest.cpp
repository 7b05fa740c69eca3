// The module in the running program: a drawing opened by its extension, with the boxes the user
// sees on the way answered as a user would.

#include "DocumentTestSupport.h"
#include "RunningAppPluginFixture.h"

#include "core/CadPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

namespace {

// Answers every modal box while it lives: a question with the answer given (No by default:
// keep the scale), the paper setup as it stands, any other box OK; keeps the texts of the
// message boxes.
class BoxAnswerer {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::No) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                m_texts.push_back(box->text().toStdString());
                if (QAbstractButton* button = box->button(answer))
                    button->click();
                else
                    box->done(QMessageBox::Ok);
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->accept();
            }
        });
        m_timer.start();
    }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    QTimer m_timer;
    std::vector<std::string> m_texts;
};

class DxfInTheProgram : public RunningAppWithPlugins {
protected:
    DxfInTheProgram() : RunningAppWithPlugins({"Pallomar.so"}) {}
};

} // namespace

// The user is told what the drawing left out once it is open, in the page named after the file.
TEST_F(DxfInTheProgram, OpeningADrawingSaysWhatItLeftOut) {
    const std::string path = std::string(BRIVEL_TEST_DATA_DIR) + "/dxf/arcs_and_left_out.dxf";
    const BoxAnswerer boxes;
    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    EXPECT_EQ(Document().GetCurrentPage()->GetName(), "arcs_and_left_out");
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                                 "縮尺を自動で計算しますか？",
                                 "次の要素は読み込めませんでした\nELLIPSE: 1件\nSOLID: 2件"}));
}

// A drawing that runs past the limits it was saved with, opened with the automatic scale: the
// whole drawing lands on the paper, its lower left corner on the paper's.
TEST_F(DxfInTheProgram, AutomaticScalePutsAllOfADrawingPastItsLimitsOnThePaper) {
    const std::string path =
        std::string(BRIVEL_TEST_DATA_DIR) + "/dxf/limits_drawing_past_right.dxf";
    const BoxAnswerer boxes(QMessageBox::Yes);
    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"縮尺を自動で計算しますか？"});
    const CFloatRect drawn = Document().GetCurrentPage()->GetBoundingBox(&Document(), false);
    const CFloatPoint paper = Document().GetPaperExtent();
    EXPECT_NEAR(drawn.left, 0, 1e-6);
    EXPECT_NEAR(drawn.bottom, 0, 1e-6);
    EXPECT_LE(drawn.right, paper.x + 1e-6);
    EXPECT_LE(drawn.top, paper.y + 1e-6);
    // 500 x 300 at a listed scale below 1:1.
    EXPECT_LT(drawn.right, 500);
    EXPECT_NEAR((drawn.right - drawn.left) / (drawn.top - drawn.bottom), 500.0 / 300, 1e-9);
}
