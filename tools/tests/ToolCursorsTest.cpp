#include "tools/icons/ToolCursors.h"

#include <QImage>
#include <gtest/gtest.h>

// The drawn cursors come out of the library's resources at their size and with their hot
// spots; the track cursor is the platform's own.
TEST(ToolCursors, LoadTheDrawingsWithTheirHotSpots) {
    LoadAppCursors();
    EXPECT_EQ(GetAppCursor(AppCursor::Track).shape(), Qt::SizeAllCursor);
    struct Case {
        AppCursor cursor;
        QPoint hotSpot;
    };
    for (const Case& c : {Case{AppCursor::Handle, {15, 15}}, Case{AppCursor::Pan, {16, 12}}}) {
        const QCursor& cursor = GetAppCursor(c.cursor);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
        const QImage image = cursor.pixmap().toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
        // A drawing on a transparent ground, not an empty or a filled square.
        EXPECT_GT(opaque, 50);
        EXPECT_LT(opaque, 32 * 32 / 2);
    }
}
