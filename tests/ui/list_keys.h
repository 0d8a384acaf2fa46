#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

// Presses `key` on `list` and returns the texts of the context menu it opens
// (none when it opens none); the menu then runs its item `choose`, or closes
// when `choose` is -1.
inline QStringList menuAfter(QWidget* list, Qt::Key key, Qt::KeyboardModifiers modifiers,
                             int choose = -1) {
    auto texts = std::make_shared<QStringList>();
    QTimer::singleShot(0, list, [texts, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            return;
        }
        const QList<QAction*> actions = menu->actions();
        for (QAction* action : actions) {
            *texts << action->text();
        }
        if (choose >= 0 && choose < actions.size()) {
            actions[choose]->trigger();
        }
        menu->close();
    });
    QTest::keyClick(list, key, modifiers);
    QCoreApplication::processEvents();
    return *texts;
}
