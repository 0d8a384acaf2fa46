#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

namespace quillbox::ui {

// A large bold title over a wrapping secondary subtitle (spacing 6), and
// optionally a row of controls. Updated in place by set().
//
// The controls stand beside the titles when the widest titles and the widest
// row of controls the caller names (over every page it shows) fit side by
// side, and under them otherwise: one layout for every page at a width.
class Header final : public QWidget {
    Q_OBJECT
public:
    explicit Header(QWidget* parent = nullptr);
    void set(const QString& title, const QString& subtitle);

    // Takes `controls` into the header.
    void setControls(QWidget* controls);
    // The widest titles and the widest row of controls, in pixels.
    void setRoom(int titles, int controls);
    // Whether the controls stand beside the titles now.
    bool beside() const { return beside_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    QLabel* title_;
    QLabel* subtitle_;
    QWidget* texts_;
    QGridLayout* grid_;
    QWidget* controls_ = nullptr;
    int titles_ = 0;
    int room_ = 0;
    bool beside_ = false;
};

} // namespace quillbox::ui
