#pragma once
// Works a modal dialog from inside its own event loop: the test's steps run
// once the dialog is shown, and must end it.

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace test_support {

template <class Dialog>
void when_shown(std::function<void(Dialog&)> steps)
{
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (auto* shown = dynamic_cast<Dialog*>(dialog))
            steps(*shown);
        else if (dialog)
            dialog->reject();
    });
}

}  // namespace test_support
