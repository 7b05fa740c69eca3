#include "tools/icons/ToolCursors.h"

#include <QCoreApplication>
#include <QPixmap>

#include <array>
#include <memory>

// The resource file is compiled into this static library, so its registration is asked for
// by name or the linker would leave it out.
static void RegisterCursorResources() {
    Q_INIT_RESOURCE(brivel_cursors);
}

namespace {

struct CursorDrawing {
    AppCursor cursor;
    const char* path;
    int hotX;
    int hotY;
};

const CursorDrawing kCursorDrawings[] = {
    {AppCursor::Handle, ":/cursors/handle.xpm", 15, 15},
    {AppCursor::Pan, ":/cursors/pan.xpm", 16, 12},
};

using CursorSet = std::array<QCursor, 3>;

std::unique_ptr<CursorSet>& LoadedCursors() {
    static std::unique_ptr<CursorSet> cursors;
    return cursors;
}

// The pixmaps go with the GUI application, not after it.
void ForgetCursors() {
    LoadedCursors().reset();
}

} // namespace

void LoadAppCursors() {
    std::unique_ptr<CursorSet>& cursors = LoadedCursors();
    if (cursors)
        return;
    RegisterCursorResources();
    cursors = std::make_unique<CursorSet>();
    (*cursors)[static_cast<size_t>(AppCursor::Track)] = QCursor(Qt::SizeAllCursor);
    for (const CursorDrawing& drawing : kCursorDrawings)
        (*cursors)[static_cast<size_t>(drawing.cursor)] =
            QCursor(QPixmap(QString::fromLatin1(drawing.path)), drawing.hotX, drawing.hotY);
    qAddPostRoutine(ForgetCursors);
}

const QCursor& GetAppCursor(AppCursor cursor) {
    static const QCursor arrow(Qt::ArrowCursor);
    const std::unique_ptr<CursorSet>& cursors = LoadedCursors();
    return cursors ? (*cursors)[static_cast<size_t>(cursor)] : arrow;
}
