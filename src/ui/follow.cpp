#include "ui/follow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace quillbox::ui {

namespace {

// Runs its function after a change of its widget's own colours, once the
// change is through (queued).
class ColourFollower final : public QObject {
public:
    ColourFollower(QWidget* widget, std::function<void()> apply)
        : QObject(widget)
        , apply_(std::move(apply)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange && !queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    queued_ = false;
                    apply_();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> apply_;
    bool queued_ = false;
};

// One function that follows a change of the application, alive as long as
// its widget.
class Follower final : public QObject {
public:
    Follower(QWidget* widget, std::function<void()> function)
        : QObject(widget)
        , apply(std::move(function)) {}
    const std::function<void()> apply;
};

// The one filter on the application that sees one kind of its changes (its
// palette, its font). Once the change is through (queued), it runs the
// `first` followers, then every other in the order they came.
class ChangeWatcher final : public QObject {
public:
    static void follow(QEvent::Type change, Follower* follower, bool first) {
        static QPointer<ChangeWatcher> palette;
        static QPointer<ChangeWatcher> font;
        QPointer<ChangeWatcher>& watcher =
            change == QEvent::ApplicationPaletteChange ? palette : font;
        if (!watcher) {
            watcher = new ChangeWatcher(change);
        }
        Followers& list = first ? watcher->first_ : watcher->rest_;
        // Sheets come and go with their followers: the dead are dropped
        // whenever the list has doubled, so it never outgrows the living.
        if (list.all.size() >= 2 * list.kept + 64) {
            list.dropDead();
        }
        list.all.emplace_back(follower);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == change_ && watched == qApp && !queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this, [this] { pass(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    explicit ChangeWatcher(QEvent::Type change)
        : QObject(qApp)
        , change_(change) {
        qApp->installEventFilter(this);
    }

    void pass() {
        queued_ = false;
        for (Followers* list : {&first_, &rest_}) {
            list->dropDead();
            // A follower may add others: run over a copy.
            const auto followers = list->all;
            for (const auto& follower : followers) {
                if (follower) {
                    follower->apply();
                }
            }
        }
    }

    struct Followers {
        std::vector<QPointer<Follower>> all;
        std::size_t kept = 0; // how many the last drop of the dead left

        void dropDead() {
            std::erase_if(all, [](const QPointer<Follower>& f) { return !f; });
            kept = all.size();
        }
    };

    QEvent::Type change_;
    Followers first_;
    Followers rest_;
    bool queued_ = false;
};

} // namespace

void followPalette(QWidget* widget, std::function<void()> apply, FollowOrder order) {
    apply();
    ChangeWatcher::follow(QEvent::ApplicationPaletteChange, new Follower(widget, std::move(apply)),
                          order == FollowOrder::first);
}

void followColours(QWidget* widget, std::function<void()> apply) {
    apply();
    new ColourFollower(widget, std::move(apply));
}

void followFont(QWidget* widget, std::function<void()> apply, FollowOrder order) {
    apply();
    ChangeWatcher::follow(QEvent::ApplicationFontChange, new Follower(widget, std::move(apply)),
                          order == FollowOrder::first);
}

} // namespace quillbox::ui
