#pragma once
// Helpers of the text shape tests: shape blocks written and read, pixel counting, shapes
// pulled out of an explode target.

#include "core/Arrays.h"
#include "core/CadShape.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Dc.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <string>
#include <string_view>

inline void ExpectPoint(const CFloatPoint& actual, const CFloatPoint& expected,
                        double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline std::string WrittenTextBlock(const CCadShape& shape, CCadDocument* document) {
    return WrittenBytes(
        [&](plat::Archive& archive) { WriteShapeObject(document, archive, &shape); });
}

inline CObjectPtr<CCadShape> ReadTextBlock(std::string_view text, CCadDocument* document) {
    RegisterShapePrototypes();
    TextSource source(text);
    source.lexer.NextToken(source.archive);
    return ReadShapeObject(document, source.archive, source.lexer);
}

// Pixels that are not white inside the paper rectangle (any corner order).
inline int InkInside(const QImage& image, const CViewProxy& proxy, const CFloatRect& paper) {
    const QPoint a = proxy.PaperToLP({paper.left, paper.top});
    const QPoint b = proxy.PaperToLP({paper.right, paper.bottom});
    int count = 0;
    for (int y = std::max(0, std::min(a.y(), b.y()));
         y <= std::min(image.height() - 1, std::max(a.y(), b.y())); ++y)
        for (int x = std::max(0, std::min(a.x(), b.x()));
             x <= std::min(image.width() - 1, std::max(a.x(), b.x())); ++x)
            if (PixelAt(image, {x, y}) != kWhite)
                ++count;
    return count;
}

inline int InkTotal(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, {x, y}) != kWhite)
                ++count;
    return count;
}

// The smallest rectangle around the pixels that are not white.
inline QRect InkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, {x, y}) != kWhite)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Rubber-band feedback in white under XOR shows on a white image and a second draw takes it
// away again.
inline void ExpectXorTakesItselfAway(const CCadShape& shape, CViewProxy& proxy) {
    QImage image = WhiteImage(200, 200);
    {
        plat::Dc dc(image);
        dc.SetROP2(plat::R2_XORPEN);
        dc.SelectPen({plat::PS_SOLID, 0, kWhite});
        dc.SelectBrush({plat::BS_NULL, kWhite});
        shape.DrawXor(proxy, dc);
        EXPECT_GT(InkTotal(image), 50);
        shape.DrawXor(proxy, dc);
    }
    EXPECT_EQ(InkTotal(image), 0);
}

// Runs action; the text of a message box it shows, if any (the box is closed).
inline QString MessageShownBy(const std::function<void()>& action) {
    QString shown;
    // The timer fires only inside a message box's loop; leaving cancels it with the guard.
    QObject guard;
    QTimer::singleShot(0, &guard, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    action();
    return shown;
}

// Accepts dialog; the text of a message box it shows instead, if any (the box is closed).
inline QString AcceptShowingMessage(QDialog& dialog) {
    return MessageShownBy([&dialog] { dialog.accept(); });
}

inline CCadShape* ShapeAt(const CShapeArray& shapes, int index) {
    CCadShape* shape = nullptr;
    shapes.GetAt(index, shape);
    return shape;
}
