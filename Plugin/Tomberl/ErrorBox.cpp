#include "ErrorBox.h"

#include "SxfLibrary.h"

#include "BrivelExports.h"
#include "Cp932Text.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <string>

void ShowErrorBox(const char* message, int line, const char* token) {
    const std::string text = std::string(message ? message : "") + ":" + std::to_string(line) +
                             ":" + (token ? token : "");
    auto* owner = reinterpret_cast<QWidget*>(CC_GetMainWindow());
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(cp932::ToUtf8(text)),
                    QMessageBox::Ok, owner);
    box.exec();
}

void ShowLibraryError() {
    char empty[] = "";
    char* text = empty;
    char* token = empty;
    int line = 0;
    SXFPopMsg(text, &line, token);
    ShowErrorBox(text, line, token);
}
