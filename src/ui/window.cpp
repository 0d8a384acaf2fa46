#include "ui/window.h"

#include "desk/desk.h"
#include "ui/alert.h"
#include "ui/business_area.h"
#include "ui/card.h"
#include "ui/colours.h"
#include "ui/follow.h"
#include "ui/menus.h"
#include "ui/progress_sheet.h"
#include "ui/sheets.h"
#include "ui/sidebar.h"
#include "ui/start_screen.h"
#include "ui/strings.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace quillbox::ui {

struct Window::Parts {
    explicit Parts(Desk& desk)
        : alert(desk, QStringLiteral("issueAlert")) {}
    QStackedWidget* layouts = nullptr;
    TroubleScreen* trouble = nullptr;
    StartScreen* start = nullptr;
    QWidget* business = nullptr;
    Sidebar* sidebar = nullptr;
    BusinessArea* area = nullptr;
    QPointer<Sheets> sheets;
    Menus* menus = nullptr;
    IssueAlert alert;
    bool started = false;
};

namespace {

// The accent colour on every control of the program, dialogs included. Only
// set when it changes anything: setting the palette tells every widget again.
void applyAccent() {
    const QPalette current = QApplication::palette();
    QPalette palette = current;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, accent());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, linkColour(palette, group));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        palette.setColor(group, QPalette::Accent, accent());
#endif
    }
    if (palette != current) {
        QApplication::setPalette(palette);
    }
}

} // namespace

Window::Window(Desk& desk, QWidget* parent)
    : QMainWindow(parent)
    , desk_(desk)
    , parts_(std::make_unique<Parts>(desk)) {
    setWindowTitle(QStringLiteral("Quillbox"));
    setObjectName(QStringLiteral("main"));
    setMinimumSize(940, 630);
    resize(1140, 760);
    // Default-style buttons get the same breathing room as the prominent ones;
    // the style's own bevel is kept.
    // The style's own focus frame is the one focus ring: no dotted rectangle
    // inside it.
    // The style sheet sets the palette and the font of every widget under
    // it: when the desktop's theme or font changes while the window is open,
    // it is set again (after the accent and the link colour on the new
    // palette), so that they take the new ones.
    const auto restyle = [this] {
        setStyleSheet(QStringLiteral("QPushButton { padding: 5px 14px; outline: none; }"));
    };
    followPalette(
        this,
        [restyle] {
            applyAccent();
            restyle();
        },
        FollowOrder::first);
    followFont(this, restyle, FollowOrder::first);

    parts_->layouts = new QStackedWidget(this);
    parts_->layouts->setObjectName(QStringLiteral("content"));
    setCentralWidget(parts_->layouts);

    parts_->trouble = new TroubleScreen(desk);
    parts_->start = new StartScreen(desk);

    parts_->business = new QWidget;
    auto* row = new QHBoxLayout(parts_->business);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    parts_->sidebar = new Sidebar(desk, parts_->business);
    auto* divider = new QFrame(parts_->business);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedWidth(1);
    followPalette(divider, [divider] {
        QPalette line = divider->palette();
        line.setColor(QPalette::WindowText, QApplication::palette(divider).color(QPalette::Mid));
        divider->setPalette(line);
    });
    parts_->area = new BusinessArea(desk, parts_->business);
    row->addWidget(parts_->sidebar);
    row->addWidget(divider);
    row->addWidget(parts_->area, 1);

    parts_->layouts->addWidget(parts_->trouble);
    parts_->layouts->addWidget(parts_->start);
    parts_->layouts->addWidget(parts_->business);

    parts_->sheets = new Sheets(desk, this);
    new JobProgress(desk, this);
    parts_->menus = new Menus(desk, *this);
    connect(&desk, &Desk::changed, this, &Window::refresh);
    refresh();
}

Window::~Window() {
    delete parts_->sheets;
}

void Window::closeEvent(QCloseEvent* event) {
    desk_.shutdown();
    QMainWindow::closeEvent(event);
}

void Window::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!parts_->started) {
        parts_->started = true;
        desk_.start();
        refresh();
    }
}

void Window::refresh() {
    // The shared buttons' states first, as the screens may move focus onto
    // one; again at the end, over what a screen set itself.
    parts_->menus->refresh();
    if (!desk_.state().trouble.empty()) {
        parts_->trouble->refresh();
        parts_->layouts->setCurrentWidget(parts_->trouble);
    } else if (!desk_.current()) {
        parts_->layouts->setCurrentWidget(parts_->start);
    } else {
        parts_->sidebar->refresh();
        parts_->area->refresh();
        parts_->layouts->setCurrentWidget(parts_->business);
    }
    parts_->sheets->refresh();
    // While a sheet is open, its own alert shows the issue.
    parts_->alert.follow(!desk_.state().modal, this);
    parts_->menus->refresh();
}

} // namespace quillbox::ui
