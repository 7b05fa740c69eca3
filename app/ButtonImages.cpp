#include "app/ButtonImages.h"

#include <QFile>
#include <QPixmap>

// The resource file is compiled into this static library, so its registration is asked for
// by name or the linker would leave it out.
static void RegisterButtonResources() {
    Q_INIT_RESOURCE(brivel_buttons);
}

QIcon ButtonImage(int commandId) {
    RegisterButtonResources();
    const QString path = QStringLiteral(":/buttons/%1.xpm").arg(commandId);
    if (!QFile::exists(path))
        return {};
    return QIcon(QPixmap(path));
}
