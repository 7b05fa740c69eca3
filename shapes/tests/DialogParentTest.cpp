/*
 * Checks that a window parameter passed as a plain integer becomes a dialog's parent only when it
 * is the address of a live widget. One test calls the lookup directly with good and bad values;
 * the other sends the edit command to three kinds of shape and looks at the parent of the modal
 * dialog that opens, closing it from a timer.
 */
#include "shapes/DialogParent.h"

#include "core/ShapeCommands.h"
#include "shapes/AngleShape.h"
#include "shapes/MultiTextShape.h"
#include "shapes/TextShape.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace {

intptr_t AddressOf(const void* object) {
    return reinterpret_cast<intptr_t>(object);
}

TEST(DialogParentTest, OnlyAWidgetThatExistsIsTaken) {
    QWidget window;
    auto* child = new QWidget(&window);
    EXPECT_EQ(DialogParentOf(AddressOf(&window)), &window);
    EXPECT_EQ(DialogParentOf(AddressOf(child)), child);

    auto gone = std::make_unique<QWidget>();
    // Taken while the widget lives, so that after the reset the number is a once valid address
    // with no widget behind it.
    const intptr_t goneAddress = AddressOf(gone.get());
    gone.reset();
    const int notAWidget = 0;
    for (intptr_t param : {intptr_t{0}, intptr_t{1}, intptr_t{-1}, AddressOf(&notAWidget),
                           AddressOf(&window) + 1, goneAddress})
        EXPECT_EQ(DialogParentOf(param), nullptr) << param;
}

// The edit command of every shape that has a dialog puts it on the window the parameter names,
// and on no window for a value that names none: the dialog never takes an arbitrary number
// for a widget.
TEST(DialogParentTest, TheShapesEditDialogsBelongToAWindowThatExistsOrToNone) {
    QWidget window;
    const int notAWidget = 0;
    const CObjectPtr<CCadShape> shapes[] = {CObjectPtr<CCadShape>(new CTextShape),
                                            CObjectPtr<CCadShape>(new CMultiTextShape),
                                            CObjectPtr<CCadShape>(new CAngleShape)};
    const struct {
        intptr_t param;
        QWidget* parent;
    } cases[] = {{AddressOf(&window), &window}, {AddressOf(&notAWidget), nullptr}, {0, nullptr}};
    for (const CObjectPtr<CCadShape>& shape : shapes) {
        for (const auto& c : cases) {
            bool shown = false;
            QWidget* parent = nullptr;
            QObject guard;
            // Has to be queued before the command, which blocks in the dialog's event loop; the
            // timer fires there, notes the parent and rejects the dialog. If no dialog opens, the
            // end of guard cancels the timer before it can touch dead locals.
            QTimer::singleShot(0, &guard, [&] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    shown = true;
                    parent = dialog->parentWidget();
                    dialog->reject();
                }
            });
            EXPECT_EQ(shape->DoCommand(nullptr, kCommandEditDialog, c.param), 0);
            EXPECT_TRUE(shown) << shape->GetTypeName();
            EXPECT_EQ(parent, c.parent) << shape->GetTypeName() << " " << c.param;
        }
    }
}

} // namespace
