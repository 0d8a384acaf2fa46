/*
 * Follows the desk's running job from jobStarted to jobEnded. started sets the busy cursor,
 * installs an application-wide event filter and starts a delay; if the job outlasts it, showSheet
 * opens the dialog and a repeating timer has update read the job's progress. Cancel only asks the
 * desk to stop, and the dialog stays until ended closes it. ended undoes whatever has been set up
 * so far, so it serves short jobs that never had a sheet, and the destructor too.
 */
#include "ui/progress_sheet.h"

#include "desk/desk.h"
#include "ui/colours.h"
#include "ui/dialog_flags.h"
#include "ui/fonts.h"
#include "ui/strings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quillbox::ui {

namespace {

// The bar's range: bytes are scaled to it, as they may exceed an int.
constexpr int steps = 1000;
// The time left is told once the job has run this long, so the rate is known.
constexpr qint64 rateAfter = 1000;

// Rounds up, in steps of five seconds below a minute and in whole minutes from there: 12 seconds
// reads as 15, 57 as 60, and 61 as 2 minutes.
QString timeLeft(double seconds) {
    if (seconds < 60) {
        const int shown = std::max(5, static_cast<int>(std::ceil(seconds / 5)) * 5);
        return QCoreApplication::translate("ProgressSheet", "About %n seconds left", nullptr,
                                           shown);
    }
    const int minutes = static_cast<int>(std::ceil(seconds / 60));
    return minutes == 1 ? QCoreApplication::translate("ProgressSheet", "About a minute left")
                        : QCoreApplication::translate("ProgressSheet", "About %n minutes left",
                                                      nullptr, minutes);
}

// Whether `widget` is `root` or belongs to it, through dialogs too (which
// QWidget::isAncestorOf does not follow).
bool within(const QWidget* widget, const QWidget* root) {
    for (; widget; widget = widget->parentWidget()) {
        if (widget == root) {
            return true;
        }
    }
    return false;
}

// Escape and the window manager's close button ask the job to stop; the
// sheet closes when the job has ended.
class Sheet final : public QDialog {
public:
    Sheet(Desk& desk, QWidget* parent)
        : QDialog(parent)
        , desk_(desk) {
        setObjectName(QStringLiteral("progressSheet"));
        setWindowModality(Qt::WindowModal);
        setWindowFlags(dialogFlags());
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(26, 22, 26, 22);
        stack->setSpacing(10);
        title = new QLabel(this);
        title->setObjectName(QStringLiteral("progressTitle"));
        setScaledFont(title, 15, true);
        stack->addWidget(title);
        bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("progressBar"));
        bar->setTextVisible(false);
        bar->setRange(0, steps);
        stack->addWidget(bar);
        auto* row = new QHBoxLayout;
        file = new QLabel(this);
        file->setObjectName(QStringLiteral("progressFile"));
        left = new QLabel(this);
        left->setObjectName(QStringLiteral("progressLeft"));
        makeSecondary(file);
        makeSecondary(left);
        row->addWidget(file);
        row->addStretch(1);
        row->addWidget(left);
        stack->addLayout(row);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        cancel = new QPushButton(QCoreApplication::translate("ProgressSheet", "Cancel"), this);
        cancel->setObjectName(QStringLiteral("progressCancel"));
        cancel->setAutoDefault(false);
        buttons->addWidget(cancel);
        stack->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
        setFixedWidth(420);
    }

    // Does not call the base class, so the dialog stays open. The disabled button also records
    // that a stop was asked for or is no longer possible, so stopJob is called at most once for a
    // sheet.
    void reject() override {
        if (cancel->isEnabled()) {
            desk_.stopJob();
            cancel->setEnabled(false);
        }
    }
    // Goes to done directly, as reject no longer closes the dialog.
    void closeFromJob() { QDialog::done(QDialog::Rejected); }

    QLabel* title = nullptr;
    QProgressBar* bar = nullptr;
    QLabel* file = nullptr;
    QLabel* left = nullptr;
    QPushButton* cancel = nullptr;

private:
    Desk& desk_;
};

} // namespace

struct JobProgress::Parts {
    QTimer wait;
    QTimer tick;
    // Runs from the start of the job, so the rate counts the time before the sheet appeared.
    QElapsedTimer clock;
    // Becomes null by itself if the sheet is deleted along with its parent.
    QPointer<Sheet> sheet;
    // Whether the override cursor and the event filter are in place. Qt stacks override cursors,
    // so each one set has to be restored exactly once.
    bool cursor = false;
};

JobProgress::JobProgress(Desk& desk, QWidget* window)
    : QObject(window)
    , desk_(desk)
    , window_(window)
    , parts_(std::make_unique<Parts>()) {
    parts_->wait.setSingleShot(true);
    parts_->wait.setInterval(delay);
    parts_->tick.setInterval(interval);
    connect(&parts_->wait, &QTimer::timeout, this, &JobProgress::showSheet);
    connect(&parts_->tick, &QTimer::timeout, this, &JobProgress::update);
    connect(&desk, &Desk::jobStarted, this, &JobProgress::started);
    connect(&desk, &Desk::jobEnded, this, &JobProgress::ended);
}

// The cursor and the filter are application-wide and have to be undone if a job is still running.
JobProgress::~JobProgress() {
    ended();
}

QDialog* JobProgress::sheet() const {
    return parts_->sheet;
}

// Returning true swallows the event. Only input for widgets of window_ and its dialogs is held
// back; the sheet itself passes, or Cancel could not be clicked. Events of other types, such as
// painting, go through.
bool JobProgress::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !desk_.working()) {
        return false;
    }
    Sheet* sheet = parts_->sheet;
    if (sheet && within(widget, sheet)) {
        return false;
    }
    return within(widget, window_);
}

void JobProgress::started() {
    if (!parts_->cursor) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        qApp->installEventFilter(this);
        parts_->cursor = true;
    }
    parts_->clock.start();
    parts_->wait.start();
}

void JobProgress::ended() {
    parts_->wait.stop();
    parts_->tick.stop();
    if (parts_->sheet) {
        Sheet* sheet = parts_->sheet;
        // Cleared before closing, so code that runs during the close finds no sheet. The deletion
        // itself waits for the event loop.
        parts_->sheet = nullptr;
        sheet->closeFromJob();
        sheet->deleteLater();
    }
    if (parts_->cursor) {
        QApplication::restoreOverrideCursor();
        qApp->removeEventFilter(this);
        parts_->cursor = false;
    }
}

void JobProgress::showSheet() {
    const Desk::Job* job = desk_.job();
    if (!job || parts_->sheet) {
        return;
    }
    // Over the sheet that started the job, if one is open, so that it too
    // waits for the job.
    QWidget* parent = window_;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && within(modal, window_)) {
        parent = modal;
    }
    auto* sheet = new Sheet(desk_, parent);
    sheet->setWindowTitle(qs(job->title));
    sheet->title->setText(qs(job->title));
    parts_->sheet = sheet;
    // Fills in the sheet before it opens, as the timer's first tick comes only an interval later.
    update();
    sheet->open();
    parts_->tick.start();
}

void JobProgress::update() {
    const Desk::Job* job = desk_.job();
    Sheet* sheet = parts_->sheet;
    if (!job || !sheet) {
        return;
    }
    const Progress::Snapshot now = job->progress->snapshot();
    if (now.totalBytes == 0) {
        // An empty range turns the bar into a moving busy indicator while the total is unknown.
        sheet->bar->setRange(0, 0);
    } else {
        sheet->bar->setRange(0, steps);
        // 1.5 GB of 6 GB gives 0.25 and so step 250. The cap covers a byte count that runs past
        // the total.
        const double done =
            std::min(1.0, static_cast<double>(now.bytes) / static_cast<double>(now.totalBytes));
        sheet->bar->setValue(static_cast<int>(done * steps));
    }
    // The file number is kept between 1 and the count, so a 0 reads as "File 1".
    sheet->file->setText(now.files > 1
                             ? QCoreApplication::translate("ProgressSheet", "File %1 of %2")
                                   .arg(std::clamp<qulonglong>(now.file, 1, now.files))
                                   .arg(static_cast<qulonglong>(now.files))
                             : QString());
    QString rest;
    // Tested before stopping, so a job with both marks set reads as finishing.
    if (now.committed) {
        rest = QCoreApplication::translate("ProgressSheet", "Finishing…");
        sheet->cancel->setEnabled(false);
    } else if (now.stopping) {
        rest = QCoreApplication::translate("ProgressSheet", "Stopping…");
        sheet->cancel->setEnabled(false);
    } else {
        const qint64 elapsed = parts_->clock.elapsed();
        if (elapsed >= rateAfter && now.bytes > 0 && now.totalBytes > now.bytes) {
            // Bytes per millisecond, hence the division by 1000 below. 20 MB in 4000 ms is 5000
            // bytes per ms; 80 MB more then takes 16 seconds, shown as 20.
            const double rate = static_cast<double>(now.bytes) / static_cast<double>(elapsed);
            rest = timeLeft(static_cast<double>(now.totalBytes - now.bytes) / rate / 1000.0);
        }
    }
    if (sheet->left->text() != rest) {
        sheet->left->setText(rest);
    }
}

} // namespace quillbox::ui
