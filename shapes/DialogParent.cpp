/*
 * Searches Qt's list of the application's widgets for an address match, comparing the pointers as
 * integers.
 */
#include "shapes/DialogParent.h"

#include <QApplication>
#include <QWidget>

QWidget* DialogParentOf(intptr_t param) {
    if (param == 0)
        return nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (reinterpret_cast<intptr_t>(widget) == param)
            return widget;
    return nullptr;
}
