#pragma once

#include <QWidget>

class QLabel;

namespace quillbox::ui {

// A large bold title over a wrapping secondary subtitle (spacing 6). Updated
// in place by set().
class Header final : public QWidget {
    Q_OBJECT
public:
    explicit Header(QWidget* parent = nullptr);
    void set(const QString& title, const QString& subtitle);

private:
    QLabel* title_;
    QLabel* subtitle_;
};

} // namespace quillbox::ui
