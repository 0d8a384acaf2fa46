/*
 * Shows the desk's issue in a message box and tells the desk when the user has closed it. Each
 * call to follow() compares the desk's state with the box and opens, retexts or closes it. box_,
 * closed_ and hold_ are set and dropped together, so the desk is held just as long as the box is
 * open.
 */
#include "ui/alert.h"

#include "ui/dialog_flags.h"
#include "ui/icons.h"
#include "ui/strings.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace quillbox::ui {

QMessageBox* makeAlert(QWidget* parent, const QString& text) {
    auto* alert = new QMessageBox(
        QMessageBox::Warning, QCoreApplication::translate("Alert", "Couldn’t complete that action"),
        text, QMessageBox::Ok, parent);
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    alert->setWindowFlags(dialogFlags());
    const bool themed = QIcon::hasThemeIcon(QStringLiteral("dialog-warning"));
    const QIcon sign = icon("exclamationmark.triangle.fill",
                            themed ? QColor() : QColor::fromRgbF(0.91f, 0.55f, 0.05f));
    const int side = alert->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, alert);
    alert->setIconPixmap(sign.pixmap(QSize(side, side), alert->devicePixelRatio()));
    // Nor Qt's bitmap on the button.
    alert->button(QMessageBox::Ok)->setIcon(QIcon());
    return alert;
}

IssueAlert::IssueAlert(Desk& desk, QString objectName)
    : desk_(desk)
    , name_(std::move(objectName)) {}

IssueAlert::~IssueAlert() {
    // The parent may have deleted the box already; the QPointer is then null and there is nothing
    // left to delete.
    if (box_) {
        QObject::disconnect(closed_);
        delete box_.data();
    }
}

void IssueAlert::close() {
    if (box_) {
        QMessageBox* box = box_;
        // done() emits finished(), so box_ is emptied and the slot disconnected first; otherwise
        // this close would count as the user's and clear the issue.
        box_ = nullptr;
        QObject::disconnect(closed_);
        box->done(QMessageBox::Ok);
        box->deleteLater();
    }
    hold_.reset();
}

void IssueAlert::follow(bool wanted, QWidget* parent) {
    if (!wanted || !desk_.state().issue) {
        close();
        return;
    }
    const QString text = qs(*desk_.state().issue);
    if (box_) {
        if (box_->text() != text) {
            box_->setText(text);
        }
        return;
    }
    QMessageBox* box = makeAlert(parent, text);
    box->setObjectName(name_);
    box_ = box;
    hold_.emplace(desk_);
    closed_ = QObject::connect(box, &QMessageBox::finished, box, [this, box] {
        if (box_ != box) {
            return;
        }
        // The box and the hold are let go before clearIssue(), so that a follow() run from there
        // would find no open alert.
        box_ = nullptr;
        hold_.reset();
        box->deleteLater();
        desk_.clearIssue();
    });
    box->open();
}

} // namespace quillbox::ui
