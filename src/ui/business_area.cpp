#include "ui/business_area.h"

#include "desk/desk.h"
#include "model/tables.h"
#include "model/text.h"
#include "ui/access.h"
#include "ui/colours.h"
#include "ui/flow_row.h"
#include "ui/header.h"
#include "ui/missing_card.h"
#include "ui/overview.h"
#include "ui/packet_card.h"
#include "ui/record_model.h"
#include "ui/records_view.h"
#include "ui/strings.h"
#include "ui/summary.h"
#include "ui/task_panel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace quillbox::ui {

namespace {

// A page in a vertically scrolling area: a stack with spacing 16 and 6 of
// extra room on its trailing side, next to the scroll bar.
QScrollArea* scrolling(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(content);
    // No Tab stop of its own (it shows no focus and has no name); it scrolls
    // to whichever control inside takes focus.
    area->setFocusPolicy(Qt::NoFocus);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

// Takes `widget` out of whichever layout under `layout` holds it.
bool detach(QWidget* widget, QLayout* layout) {
    if (!layout) {
        return false;
    }
    if (layout->indexOf(widget) >= 0) {
        layout->removeWidget(widget);
        return true;
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (detach(widget, layout->itemAt(i)->layout())) {
            return true;
        }
    }
    return false;
}

QVBoxLayout* pageStack(QWidget* page) {
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 6, 0);
    stack->setSpacing(16);
    return stack;
}

QString subtitleOf(const Firm& firm) {
    QStringList parts;
    if (!firm.structure.shown().empty()) {
        parts << said(firm.structure.shown());
    }
    if (!firm.location.empty()) {
        parts << qs(firm.location);
    }
    return parts.join(QStringLiteral("  ·  "));
}

// The years the picker offers: two ahead of the current one down to 2000 (or
// 25 back when the clock says a year before 1998), with a stored year that
// lies outside added in its place.
std::vector<std::int64_t> yearsFor(std::int64_t selected) {
    const std::int64_t top = nowYear() + 2;
    const std::int64_t bottom = top < 2000 ? nowYear() - 25 : 2000;
    std::vector<std::int64_t> years;
    for (std::int64_t year = top; year >= bottom; --year) {
        if (selected > year && (years.empty() || years.back() > selected)) {
            years.push_back(selected);
        }
        years.push_back(year);
    }
    if (selected < bottom) {
        years.push_back(selected);
    }
    return years;
}

} // namespace

BusinessArea::BusinessArea(Desk& desk, QWidget* parent)
    : QWidget(parent)
    , desk_(desk)
    , header_(new Header(this))
    , yearLabel_(new QLabel(QCoreApplication::translate("BusinessArea", "Year"), this))
    , years_(new QComboBox(this))
    , importBank_(new QPushButton(
          QCoreApplication::translate("BusinessArea", "Import bank statement…"), this))
    , newEntry_(new QPushButton(QCoreApplication::translate("BusinessArea", "New entry"), this))
    , addFiles_(new QPushButton(QCoreApplication::translate("BusinessArea", "Add files…"), this))
    , notice_(new QWidget(this))
    , bannerText_(new QLabel(notice_))
    , pages_(new QStackedWidget(this)) {
    setAcceptDrops(true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(18);

    yearLabel_->setBuddy(years_);
    namePicker(years_, yearLabel_->text());
    years_->setObjectName(QStringLiteral("yearPicker"));
    years_->setFixedWidth(125);
    importBank_->setObjectName(QStringLiteral("importBank"));
    newEntry_->setObjectName(QStringLiteral("newEntry"));
    addFiles_->setObjectName(QStringLiteral("addFiles"));
    makeProminent(addFiles_);
    // The button carries its shortcut, so it is live only while the button is shown.
    addFiles_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    addFiles_->setToolTip(QCoreApplication::translate("BusinessArea", "Add files… (%1)")
                              .arg(addFiles_->shortcut().toString(QKeySequence::NativeText)));
    // The controls stand beside the titles or under them (the header decides,
    // the same way for every page); they wrap onto more lines, right-aligned,
    // only where even a line of their own is too narrow. The year's label
    // stays with its picker.
    auto* controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("headerControls"));
    auto* flow = new FlowRow(8, Qt::AlignRight);
    controls->setLayout(flow);
    auto* year = new QWidget(controls);
    auto* yearRow = new QHBoxLayout(year);
    yearRow->setContentsMargins(0, 0, 0, 0);
    yearLabel_->setParent(year);
    years_->setParent(year);
    yearRow->addWidget(yearLabel_);
    yearRow->addWidget(years_);
    flow->addWidget(year);
    for (QWidget* control :
         std::initializer_list<QWidget*>{yearLabel_, years_, importBank_, newEntry_, addFiles_}) {
        control->setMinimumHeight(std::max(control->sizeHint().height(), 32));
        if (control != yearLabel_ && control != years_) {
            control->setParent(controls);
            flow->addWidget(control);
        }
    }
    header_->setControls(controls);
    stack->addWidget(header_);
    connect(years_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) {
            desk_.setYear(years_->itemData(index).toLongLong());
        }
    });
    connect(importBank_, &QPushButton::clicked, this, [this] { desk_.importStatement(); });
    connect(newEntry_, &QPushButton::clicked, this, [this] { desk_.beginRecord(false); });
    connect(addFiles_, &QPushButton::clicked, this, [this] { desk_.beginRecord(true); });

    notice_->setObjectName(QStringLiteral("banner"));
    auto* noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    bannerText_->setTextFormat(Qt::PlainText);
    bannerText_->setWordWrap(true);
    bannerText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bannerText_->setObjectName(QStringLiteral("bannerText"));
    makeSecondary(bannerText_);
    auto* dismiss =
        new QPushButton(QCoreApplication::translate("BusinessArea", "Dismiss"), notice_);
    dismiss->setObjectName(QStringLiteral("dismissBanner"));
    noticeRow->addWidget(bannerText_, 1);
    noticeRow->addWidget(dismiss);
    notice_->hide();
    stack->addWidget(notice_);
    connect(dismiss, &QPushButton::clicked, this, [this] { desk_.clearBanner(); });

    overviewPage_ = new QWidget;
    overview_ = new Overview(desk, overviewPage_);
    pageStack(overviewPage_)->addWidget(overview_);

    records_ = new RecordsView(desk, this);

    tasksPage_ = new QWidget;
    auto* tasksStack = pageStack(tasksPage_);
    auto* intro =
        new QLabel(QCoreApplication::translate(
                       "BusinessArea", "Add your confirmed due dates. Yearly tasks create "
                                       "their next occurrence when completed. Check here for "
                                       "upcoming dates."),
                   tasksPage_);
    intro->setWordWrap(true);
    makeSecondary(intro);
    checklist_ = new TaskPanel(desk, false, tasksPage_);
    tasksStack->addWidget(intro);
    tasksStack->addWidget(checklist_);
    tasksStack->addStretch(1);

    taxPage_ = new QWidget;
    auto* taxStack = pageStack(taxPage_);
    taxSummary_ = new Summary(taxPage_);
    packet_ = new PacketCard(desk, taxPage_);
    missing_ = new MissingCard(desk, taxPage_);
    taxStack->addWidget(taxSummary_);
    taxStack->addWidget(missing_);
    taxStack->addWidget(packet_);
    taxStack->addStretch(1);
    // The tax page's main action stands in the header, where no length of
    // the page can push it below the fold; the card still drives it.
    exportPacket_ = packet_->findChild<QPushButton*>(QStringLiteral("exportPacket"));
    detach(exportPacket_, packet_->layout());
    exportPacket_->setParent(controls);
    makeProminent(exportPacket_);
    exportPacket_->setMinimumHeight(std::max(exportPacket_->sizeHint().height(), 32));
    flow->addWidget(exportPacket_);

    // The documents list scrolls itself; the other pages scroll as a whole.
    pages_->addWidget(scrolling(overviewPage_, pages_));
    pages_->addWidget(records_);
    pages_->addWidget(scrolling(tasksPage_, pages_));
    pages_->addWidget(scrolling(taxPage_, pages_));
    pages_->setObjectName(QStringLiteral("pages"));
    stack->addWidget(pages_, 1);
}

void BusinessArea::refreshYears() {
    const std::vector<std::int64_t> years = yearsFor(desk_.state().year);
    const QSignalBlocker blocker(years_);
    bool same = years_->count() == int(years.size());
    for (int i = 0; same && i < years_->count(); ++i) {
        same = years_->itemData(i).toLongLong() == years[std::size_t(i)];
    }
    if (!same) {
        years_->clear();
        for (const std::int64_t year : years) {
            years_->addItem(QString::number(year), QVariant::fromValue<qlonglong>(year));
        }
    }
    const int index = years_->findData(QVariant::fromValue<qlonglong>(desk_.state().year));
    if (years_->currentIndex() != index) {
        years_->setCurrentIndex(index);
    }
}

void BusinessArea::refresh() {
    const Firm* firm = desk_.current();
    if (!firm) {
        return;
    }
    const Page page = desk_.state().page;
    if (page == Page::home) {
        header_->set(qs(firm->name), subtitleOf(*firm));
    } else {
        header_->set(said(name(page)), qs(firm->name));
    }
    // The titles keep to one line up to a width of 360. The header places the
    // controls by the widest titles and the widest row of every page, so
    // that all pages share one layout.
    const QFontMetrics titleFont(
        header_->findChild<QLabel*>(QStringLiteral("headerTitle"))->font());
    const QFontMetrics subtitleFont(
        header_->findChild<QLabel*>(QStringLiteral("headerSubtitle"))->font());
    int titles = std::max(titleFont.horizontalAdvance(qs(firm->name)),
                          subtitleFont.horizontalAdvance(subtitleOf(*firm)));
    for (const Page each : allPages) {
        if (each != Page::home) {
            titles = std::max(titles, titleFont.horizontalAdvance(qs(name(each))));
        }
    }
    titles = std::min(titles + 2, 360);
    const auto width = [](QWidget* control) { return control->sizeHint().width(); };
    const int year = width(years_->parentWidget());
    const int entryRow = year + width(importBank_) + width(newEntry_) + width(addFiles_) + 3 * 8;
    const int taxRow = year + width(exportPacket_) + 8;
    header_->setRoom(titles, std::max(entryRow, taxRow));
    const bool yearShown = page != Page::tasks;
    const bool entryShown = page == Page::home || page == Page::files;
    years_->parentWidget()->setVisible(yearShown);
    importBank_->setVisible(entryShown);
    newEntry_->setVisible(entryShown);
    addFiles_->setVisible(entryShown);
    exportPacket_->setVisible(page == Page::tax);
    // No empty row under the titles where a page has no controls.
    years_->parentWidget()->parentWidget()->setVisible(yearShown || entryShown ||
                                                       page == Page::tax);
    refreshYears();

    if (bannerText_->text() != qs(desk_.state().banner)) {
        bannerText_->setText(qs(desk_.state().banner));
    }
    notice_->setVisible(!desk_.state().banner.empty());

    switch (page) {
    case Page::home:
        pages_->setCurrentIndex(0);
        overview_->refresh();
        break;
    case Page::files:
    case Page::trash:
        pages_->setCurrentIndex(1);
        records_->refresh();
        break;
    case Page::tasks:
        pages_->setCurrentIndex(2);
        checklist_->refresh();
        break;
    case Page::tax:
        pages_->setCurrentIndex(3);
        taxSummary_->refresh(*firm, desk_.state().year);
        missing_->refresh();
        packet_->refresh();
        break;
    }
}

std::vector<std::filesystem::path> BusinessArea::droppable(const QMimeData* mime) const {
    std::vector<std::filesystem::path> files;
    if (!mime || !mime->hasUrls() || !desk_.current() || !desk_.state().lib ||
        desk_.state().modal || desk_.busy() || !desk_.state().trouble.empty()) {
        return files;
    }
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        const QString local = url.toLocalFile();
        // Folders are refused here, as the chooser offers none; links and
        // other non-regular files are refused by the import with its message.
        if (QFileInfo(local).isDir()) {
            return {};
        }
        files.emplace_back(QFile::encodeName(local).toStdString());
    }
    return files;
}

void BusinessArea::dragEnterEvent(QDragEnterEvent* event) {
    if (droppable(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void BusinessArea::dragMoveEvent(QDragMoveEvent* event) {
    if (droppable(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

std::optional<Uuid> BusinessArea::recordAt(const QPoint& at) const {
    const auto* list = findChild<QAbstractItemView*>(QStringLiteral("records"));
    if (!list || !list->isVisible() || pages_->currentWidget() != records_) {
        return std::nullopt;
    }
    const QPoint inside = list->viewport()->mapFrom(this, at);
    if (!list->viewport()->rect().contains(inside)) {
        return std::nullopt;
    }
    const QModelIndex index = list->indexAt(inside);
    if (!index.isValid()) {
        return std::nullopt;
    }
    return Uuid::parse(str(index.data(RecordModel::IdRole).toString()));
}

void BusinessArea::dropEvent(QDropEvent* event) {
    const auto files = droppable(event->mimeData());
    if (files.empty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Onto an entry's card: its document, when it has none.
    if (const auto entry = recordAt(event->position().toPoint())) {
        desk_.dropOnRecord(*entry, files);
        return;
    }
    desk_.dropFiles(files);
}

} // namespace quillbox::ui
