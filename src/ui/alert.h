#pragma once

#include "desk/desk.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>

class QMessageBox;
class QWidget;

namespace quillbox::ui {

// The error alert "Couldn’t complete that action" with `text` and one "OK",
// window-modal over `parent`, not yet shown. Its icon is the theme's warning
// sign, or the built-in one in amber.
QMessageBox* makeAlert(QWidget* parent, const QString& text);

// The alert of the desk's issue over one window or sheet. follow() shows it,
// keeps its text to the issue's, or closes it; every way the user closes it
// (OK, Escape, the window manager) clears the issue, while a close from
// here, and the end of this object, clear nothing. The desk is held while
// the alert is open, so open requests wait for no dialog.
class IssueAlert final {
public:
    IssueAlert(Desk& desk, QString objectName);
    ~IssueAlert();
    IssueAlert(const IssueAlert&) = delete;
    IssueAlert& operator=(const IssueAlert&) = delete;

    // Shows the desk's issue over `parent` when `wanted` (and there is an
    // issue); closes the alert otherwise.
    void follow(bool wanted, QWidget* parent);
    void close();

private:
    Desk& desk_;
    QString name_;
    QPointer<QMessageBox> box_;
    QMetaObject::Connection closed_; // the user's close
    std::optional<Desk::Hold> hold_;
};

} // namespace quillbox::ui
