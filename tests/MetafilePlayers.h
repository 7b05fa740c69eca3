#pragma once
// Playing the program's metafiles in a program that opens them (Inkscape), and comparing what
// it draws with the program's own picture of the same drawing (the bitmap export, the
// clipboard's bitmap). Tests that need the player skip where it is not installed.
//
// A comparison looks at ink, not at exact pixels: the player smooths edges and places an
// outline half a pixel apart, so a pixel counts as drawn wrong only where the other picture
// has no ink anywhere near it.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace emf_play {

// The Inkscape program on PATH, or empty.
inline QString InkscapeProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("inkscape"));
}

// Skips the running test where Inkscape is not installed.
#define BRIVEL_SKIP_WITHOUT_INKSCAPE()                                                             \
    do {                                                                                           \
        if (emf_play::InkscapeProgram().isEmpty())                                                 \
            GTEST_SKIP() << "inkscape is not on PATH";                                             \
    } while (false)

// The metafile as Inkscape draws it: the picture's frame scaled to size pixels, on white
// paper. Null, failing the test, when Inkscape does not run through or writes no picture.
inline QImage PlayInInkscape(std::span<const std::uint8_t> metafile, QSize size) {
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("picture.emf"));
    const QString output = folder.filePath(QStringLiteral("picture.png"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(metafile.data()), qint64(metafile.size())) !=
            qint64(metafile.size())) {
        ADD_FAILURE() << "cannot write " << input.toStdString();
        return {};
    }
    file.close();
    QProcess inkscape;
    // Inkscape keeps its preferences in the user's folders; the tests' own stay untouched.
    inkscape.setWorkingDirectory(folder.path());
    inkscape.start(InkscapeProgram(),
                   {QStringLiteral("--export-type=png"), QStringLiteral("--export-area-page"),
                    QStringLiteral("--export-filename=") + output,
                    QStringLiteral("--export-width=%1").arg(size.width()),
                    QStringLiteral("--export-height=%1").arg(size.height()),
                    QStringLiteral("--export-background=#ffffff"),
                    QStringLiteral("--export-background-opacity=1"), input});
    if (!inkscape.waitForFinished(120000) || inkscape.exitStatus() != QProcess::NormalExit ||
        inkscape.exitCode() != 0) {
        ADD_FAILURE() << "inkscape failed: " << inkscape.readAllStandardError().toStdString();
        return {};
    }
    QImage played(output);
    if (played.isNull() || played.size() != size) {
        ADD_FAILURE() << "inkscape wrote no picture of " << size.width() << " x " << size.height();
        return {};
    }
    return played.convertToFormat(QImage::Format_RGB32);
}

// Whether a pixel is drawn on: one of its channels clearly below the white paper, so that a
// light colour counts and a line Inkscape draws faint grey does not.
inline bool IsInk(QRgb pixel) {
    constexpr int kPaperLevel = 200;
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < kPaperLevel;
}

// Counts the inked pixels of an image over rectangles fast: summed[y][x] is the number of
// inked pixels above and left of (x, y).
class InkCounts {
public:
    explicit InkCounts(const QImage& image)
        : m_width(image.width() + 1), m_height(image.height() + 1),
          m_summed(size_t(m_width) * size_t(m_height), 0) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                At(x + 1, y + 1) =
                    At(x, y + 1) + At(x + 1, y) - At(x, y) + (IsInk(image.pixel(x, y)) ? 1 : 0);
    }
    // Inked pixels inside rect, cut to the image.
    int In(QRect rect) const {
        rect &= QRect(0, 0, m_width - 1, m_height - 1);
        if (rect.isEmpty())
            return 0;
        return Get(rect.right() + 1, rect.bottom() + 1) - Get(rect.left(), rect.bottom() + 1) -
               Get(rect.right() + 1, rect.top()) + Get(rect.left(), rect.top());
    }

private:
    int& At(int x, int y) { return m_summed[size_t(y) * size_t(m_width) + size_t(x)]; }
    int Get(int x, int y) const { return m_summed[size_t(y) * size_t(m_width) + size_t(x)]; }

    int m_width;
    int m_height;
    std::vector<int> m_summed;
};

// Where a played picture and the program's picture of the same size disagree about ink.
struct InkDifference {
    int spilled = 0;  // ink played where the program draws none nearby
    QRect spilledBox; // around those pixels
    int missing = 0;  // ink the program draws where the player drew none nearby
    QRect missingBox;
};

// Compares the ink of the two pictures over area: a pixel counts when the other picture has no
// ink within reach pixels of it.
inline InkDifference CompareInk(const QImage& played, const QImage& drawn, const QRect& area,
                                int reach) {
    InkDifference difference;
    if (played.size() != drawn.size()) {
        ADD_FAILURE() << "pictures of different sizes";
        return difference;
    }
    const InkCounts playedInk(played);
    const InkCounts drawnInk(drawn);
    const QRect inside = area & played.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRect near(x - reach, y - reach, 2 * reach + 1, 2 * reach + 1);
            if (IsInk(played.pixel(x, y)) && drawnInk.In(near) == 0) {
                ++difference.spilled;
                difference.spilledBox |= QRect(x, y, 1, 1);
            }
            if (IsInk(drawn.pixel(x, y)) && playedInk.In(near) == 0) {
                ++difference.missing;
                difference.missingBox |= QRect(x, y, 1, 1);
            }
        }
    }
    return difference;
}

inline std::string Describe(const QRect& rect) {
    return "(" + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ") " +
           std::to_string(rect.width()) + " x " + std::to_string(rect.height());
}

// Keeps the two pictures of a failed comparison in the temporary folder, named after the
// running test, and says where.
inline void KeepPictures(const QImage& played, const QImage& drawn, const char* what) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString stem = QDir::temp().filePath(
        QStringLiteral("%1.%2.%3").arg(test->test_suite_name(), test->name(), what));
    played.save(stem + QStringLiteral(".played.png"));
    drawn.save(stem + QStringLiteral(".drawn.png"));
    ADD_FAILURE() << "pictures kept as " << stem.toStdString() << ".played.png and .drawn.png";
}

// Expects the played picture to ink what the program's picture inks over area, within reach
// pixels, with at most allowed pixels either way.
inline void ExpectSameInk(const QImage& played, const QImage& drawn, const QRect& area,
                          const char* what, int reach = 2, int allowed = 0) {
    SCOPED_TRACE(what);
    const InkDifference difference = CompareInk(played, drawn, area, reach);
    EXPECT_LE(difference.spilled, allowed)
        << "ink spilled over " << Describe(difference.spilledBox);
    EXPECT_LE(difference.missing, allowed)
        << "ink missing over " << Describe(difference.missingBox);
    if (difference.spilled > allowed || difference.missing > allowed)
        KeepPictures(played, drawn, what);
}

} // namespace emf_play
