/*
 * Builds a desktop entry, a MIME type definition and a PNG icon in memory and stores them below
 * the user's data folder. RegisterShellFileTypes drives the work: it finds the folder, passes each
 * content through WriteIfDifferent and combines the three outcomes into its result. The MIME
 * database is rebuilt only when the definition was really written, so a repeated call with nothing
 * changed reads and compares but writes no file and starts no process.
 */
#include "app/ShellRegistration.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Serves as the stem of the file names and as the icon name inside both texts. The desktop looks
// the icon up by that name, so the PNG and the two references must stay equal.
constexpr const char* kProgramName = "brivel";
constexpr int kIconSize = 48;

// The text of a desktop entry's Exec argument, quoted as the desktop entry rules ask.
QString QuotedExecArgument(const QString& path) {
    QString quoted;
    for (const QChar c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return '"' + quoted + '"';
}

QByteArray DesktopEntry(const std::string& executablePath) {
    const QString exec = QuotedExecArgument(QString::fromStdString(executablePath));
    // One arg call fills all the places in a single pass, so a "%2" inside the path is not
    // expanded again. "%f" has no digit and stays for the file manager, which puts the opened file
    // there.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Brivel\n"
                          "Comment=Brivel Document\n"
                          "Exec=%1 %f\n"
                          "Icon=%2\n"
                          "MimeType=%3;\n"
                          "Terminal=false\n"
                          "Categories=Graphics;Engineering;\n")
        .arg(exec, QLatin1String(kProgramName), QLatin1String(kDrawingMimeType))
        .toUtf8();
}

QByteArray MimeTypeDefinition() {
    // The type comes from kDrawingMimeType here and in the desktop entry; if the two differed, the
    // .bvx ending would lead to a type the program is not listed for.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>Brivel Document</comment>\n"
               "    <glob pattern=\"*.bvx\"/>\n"
               "    <icon name=\"%2\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(QLatin1String(kDrawingMimeType), QLatin1String(kProgramName))
        .toUtf8();
}

// The program's icon: a sheet of drawing paper with a red line and a blue circle on it.
QByteArray IconPng() {
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the margin around the sheet must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4, 2, 40, 44));
    painter.setPen(QPen(QColor(200, 30, 30), 3));
    painter.drawLine(QPointF(10, 38), QPointF(38, 10));
    painter.setPen(QPen(QColor(30, 60, 200), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(18, 18), 7, 7);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Same and Changed both count as success; they are kept apart because only a changed MIME
// definition calls for a rebuild.
enum class Written { Same, Changed, Failed };

// Writes the file only when its content differs, through a temporary file.
Written WriteIfDifferent(const QString& path, const QByteArray& content) {
    QFile existing(path);
    // A missing or unreadable file fails to open and goes on to be written.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return Written::Same;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Written::Failed;
    QSaveFile file(path);
    // commit puts the temporary file in place of the target; after a short write or a failed
    // commit the old file is still there unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return Written::Failed;
    return Written::Changed;
}

} // namespace

std::string UserDataFolder() {
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset.
    if (!data.isEmpty())
        return data.toStdString();
    const QByteArray home = qgetenv("HOME");
    if (home.isEmpty())
        return {};
    return home.toStdString() + "/.local/share";
}

bool RegisterShellFileTypes(const std::string& executablePath) {
    const QString folder = QString::fromStdString(UserDataFolder());
    if (folder.isEmpty())
        return false;
    const QString name = QLatin1String(kProgramName);
    // The three writes do not depend on each other: one failure makes the result false but does
    // not keep the other files from being written.
    const Written entry = WriteIfDifferent(folder + "/applications/" + name + ".desktop",
                                           DesktopEntry(executablePath));
    const QString mimeFolder = folder + "/mime";
    const Written type =
        WriteIfDifferent(mimeFolder + "/packages/" + name + ".xml", MimeTypeDefinition());
    const Written icon = WriteIfDifferent(
        QStringLiteral("%1/icons/hicolor/%2x%2/apps/%3.png").arg(folder).arg(kIconSize).arg(name),
        IconPng());
    if (type == Written::Changed) {
        const QString updater =
            QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        // The updater runs on its own; its outcome is not awaited and does not affect the result.
        if (!updater.isEmpty())
            QProcess::startDetached(updater, {mimeFolder});
    }
    return entry != Written::Failed && type != Written::Failed && icon != Written::Failed;
}
