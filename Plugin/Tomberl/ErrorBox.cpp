/*
 * Shows a failure in a modal box over the main window: the library's oldest message is taken,
 * joined with its line and token, turned from CP932 into UTF-8 and displayed.
 */
#include "ErrorBox.h"

#include "SxfLibrary.h"

#include "BrivelExports.h"
#include "Cp932Text.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <string>

void ShowMessageBox(const std::string& text) {
    auto* owner = reinterpret_cast<QWidget*>(CC_GetMainWindow());
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok,
                    owner);
    box.exec();
}

void ShowErrorBox(const char* message, int line, const char* token) {
    const std::string text = std::string(message ? message : "") + ":" + std::to_string(line) +
                             ":" + (token ? token : "");
    ShowMessageBox(cp932::ToUtf8(text));
}

void ShowLibraryError() {
    // The pointers start on an empty text, so there is something to show when nothing is queued.
    char empty[] = "";
    char* text = empty;
    char* token = empty;
    int line = 0;
    SXFPopMsg(text, &line, token);
    ShowErrorBox(text, line, token);
}
