#pragma once

#include "desk/desk.h"
#include "ui/colours.h"
#include "ui/dialog_flags.h"
#include "ui/header.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace quillbox::ui {

// The common frame of a sheet: header, rows, and the button row with the
// dismiss and (except in the preview) the confirm button.
class SheetDialog : public QDialog {
public:
    SheetDialog(Desk& desk, QWidget* window, int width, bool withHeader, const QString& dismiss,
                const QString& confirm)
        : QDialog(window)
        , desk_(desk)
        , width_(width) {
        setWindowModality(Qt::WindowModal);
        setModal(false);
        setWindowFlags(dialogFlags());
        stack_ = new QVBoxLayout(this);
        stack_->setContentsMargins(26, 26, 26, 26);
        stack_->setSpacing(16);
        if (withHeader) {
            header = new Header(this);
            stack_->addWidget(header);
        }
        form = new QFormLayout;
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setHorizontalSpacing(12);
        form->setVerticalSpacing(12);
        stack_->addLayout(form);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        dismiss_ = new QPushButton(dismiss, this);
        dismiss_->setObjectName(QStringLiteral("dismiss"));
        dismiss_->setAutoDefault(false);
        buttons->addWidget(dismiss_);
        connect(dismiss_, &QPushButton::clicked, this, [this] { desk_.dismiss(); });
        if (!confirm.isEmpty()) {
            confirm_ = new QPushButton(confirm, this);
            confirm_->setObjectName(QStringLiteral("confirm"));
            confirm_->setDefault(true);
            makeProminent(confirm_);
            buttons->addWidget(confirm_);
        }
        stack_->addLayout(buttons);
        setFixedWidth(width_);
    }

    virtual void refresh() = 0;

    // Fits the height to the content at the fixed width.
    void fit() {
        QLayout* layout = this->layout();
        layout->activate();
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width_)
                                                       : layout->totalSizeHint().height();
        if (height > 0 && (this->height() != height || minimumHeight() != height)) {
            setFixedHeight(height);
        }
    }

    // Sets the title of the sheet and of its window, which names the dialog
    // for assistive tools.
    void titled(const QString& title, const QString& subtitle) {
        if (header) {
            header->set(title, subtitle);
        }
        if (windowTitle() != title) {
            setWindowTitle(title);
        }
    }

    // Escape and the window manager's close button dismiss the sheet through
    // the desk; the dialog closes when the desk says so.
    void reject() override { desk_.dismiss(); }
    void closeFromDesk() { QDialog::done(QDialog::Rejected); }

    QPushButton* confirm() const { return confirm_; }

    // Sets the Tab order: `fields` in reading order, then the button row. The
    // buttons are made first, so without this Tab would start on them.
    void ordered(std::vector<QWidget*> fields) {
        fields_ = std::move(fields);
        std::vector<QWidget*> chain = fields_;
        chain.push_back(dismiss_);
        if (confirm_) {
            chain.push_back(confirm_);
        }
        for (std::size_t i = 1; i < chain.size(); ++i) {
            QWidget::setTabOrder(chain[i - 1], chain[i]);
        }
    }

    // Puts focus in the first shown field, so typing goes there and Space
    // never cancels; a sheet without fields focuses its confirm button.
    void focusFirst() {
        const auto takes = [](const QWidget* widget) {
            return !widget->isHidden() && widget->isEnabled() &&
                   (widget->focusPolicy() & Qt::TabFocus);
        };
        for (QWidget* field : fields_) {
            // A field made of parts (the preview) focuses its first part.
            QWidget* target = takes(field) ? field : nullptr;
            for (QWidget* part : field->findChildren<QWidget*>()) {
                target = target || !takes(part) ? target : part;
            }
            if (target) {
                target->setFocus(Qt::TabFocusReason);
                return;
            }
        }
        (confirm_ ? confirm_ : dismiss_)->setFocus(Qt::TabFocusReason);
    }

    Header* header = nullptr;
    QFormLayout* form = nullptr;

protected:
    Desk& desk_;
    QVBoxLayout* stack_ = nullptr;

private:
    int width_;
    std::vector<QWidget*> fields_;
    QPushButton* dismiss_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

} // namespace quillbox::ui
