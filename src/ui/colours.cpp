#include "ui/colours.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillbox::ui {

QColor accent() {
    return QColor::fromRgbF(0.16f, 0.41f, 0.82f, 1.0f);
}

double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = colour.toRgb();
        return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
               0.0722 * channel(rgb.blueF());
    };
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

QColor linkColour(const QPalette& palette, QPalette::ColorGroup group) {
    const QColor window = palette.color(group, QPalette::Window);
    const QColor base = palette.color(group, QPalette::Base);
    const QColor text = palette.color(group, QPalette::WindowText);
    const QColor blue = accent();
    // Steps of a twentieth towards the text: the first that reads on both.
    for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(float(blue.redF() * (1 - t) + text.redF() * t),
                                              float(blue.greenF() * (1 - t) + text.greenF() * t),
                                              float(blue.blueF() * (1 - t) + text.blueF() * t));
        if (contrast(mixed, window) >= 4.5 && contrast(mixed, base) >= 4.5) {
            return mixed;
        }
    }
    return text;
}

QColor textMix(const QPalette& palette, double weight, QPalette::ColorGroup group) {
    const QColor text = palette.color(group, QPalette::WindowText);
    const QColor back = palette.color(group, QPalette::Window);
    return QColor::fromRgbF(float(text.redF() * weight + back.redF() * (1 - weight)),
                            float(text.greenF() * weight + back.greenF() * (1 - weight)),
                            float(text.blueF() * weight + back.blueF() * (1 - weight)));
}

QColor secondaryColour(const QPalette& palette, QPalette::ColorGroup group) {
    return textMix(palette, 0.62, group);
}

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

// One function that follows the application's palette, alive as long as its
// widget.
class PaletteFollower final : public QObject {
public:
    PaletteFollower(QWidget* widget, std::function<void()> function)
        : QObject(widget)
        , apply(std::move(function)) {}
    const std::function<void()> apply;
};

// The one filter on the application that sees its palette change. Once the
// change is through (queued), it runs the program-wide followers (the
// window's accent and style sheet, which sets the palettes of the widgets
// under it), then every other follower in the order they came.
class PaletteWatcher final : public QObject {
public:
    static void follow(PaletteFollower* follower, bool first) {
        static QPointer<PaletteWatcher> watcher;
        if (!watcher) {
            watcher = new PaletteWatcher;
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
        if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp && !queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this, [this] { pass(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    PaletteWatcher()
        : QObject(qApp) {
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
        std::vector<QPointer<PaletteFollower>> all;
        std::size_t kept = 0; // how many the last drop of the dead left

        void dropDead() {
            std::erase_if(all, [](const QPointer<PaletteFollower>& f) { return !f; });
            kept = all.size();
        }
    };

    Followers first_;
    Followers rest_;
    bool queued_ = false;
};

void setSecondary(QLabel* label) {
    const QPalette base = QApplication::palette(label);
    QPalette palette = label->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, secondaryColour(base, group));
        palette.setColor(group, QPalette::Text, secondaryColour(base, group));
    }
    label->setPalette(palette);
}

} // namespace

void followPalette(QWidget* widget, std::function<void()> apply, PaletteOrder order) {
    apply();
    PaletteWatcher::follow(new PaletteFollower(widget, std::move(apply)),
                           order == PaletteOrder::first);
}

void followColours(QWidget* widget, std::function<void()> apply) {
    apply();
    new ColourFollower(widget, std::move(apply));
}

void makeSecondary(QLabel* label) {
    // One follower per label, however often it is made secondary.
    static const char* const followed = "quillboxSecondaryFollowed";
    if (label->property(followed).toBool()) {
        setSecondary(label);
        return;
    }
    label->setProperty(followed, true);
    followPalette(label, [label] { setSecondary(label); });
}

void makeProminent(QPushButton* button) {
    const QColor fill = accent();
    button->setProperty("prominent", true);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; "
                                         "border: 1px solid %2; border-radius: 6px; "
                                         "padding: 5px 14px; font-weight: 600; }"
                                         "QPushButton:hover { background-color: %3; }"
                                         "QPushButton:pressed { background-color: %2; }"
                                         "QPushButton:focus { border: 2px solid %4; }"
                                         "QPushButton:disabled { background-color: %5; "
                                         "color: rgba(255, 255, 255, 190); border-color: %5; }")
                              .arg(fill.name(), fill.darker(130).name(), fill.lighter(112).name(),
                                   fill.darker(175).name(), fill.lighter(150).name()));
}

} // namespace quillbox::ui
